// Feeds arbitrary bytes to the ad networks' settings as content/ads.json, read the way the game reads it at
// start. A file that loads must hold settings the local networks can run with (rates and times in range);
// one that does not must be explained in exactly one line naming the file.

#include "FuzzCheck.h"

#include "engine/ads/AdsConfig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
std::string adsFile;

void CheckNetwork(const engine::AdNetworkSettings& network)
{
    if (!(network.fillRate >= 0.0f && network.fillRate <= 1.0f))
    {
        fuzzcheck::Fault("a loaded fill rate is outside 0..1");
    }
    for (float seconds : {network.loadDelaySeconds, network.videoSeconds, network.interstitialSeconds})
    {
        if (!std::isfinite(seconds) || seconds < 0.0f)
        {
            fuzzcheck::Fault("a loaded time is negative or not a number");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path root = fuzzcheck::ScratchFolder("ads");
    std::filesystem::create_directories(root);
    adsFile = (root / "ads.json").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzcheck::WriteFile(adsFile, data, size);
    std::string error;
    const std::optional<engine::AdsConfig> config = engine::AdsConfig::Load(adsFile, &error);
    if (config)
    {
        if (!error.empty())
        {
            fuzzcheck::Fault("settings loaded with a complaint: " + error);
        }
        CheckNetwork(config->a);
        CheckNetwork(config->b);
        CheckNetwork(config->c);
        return 0;
    }
    fuzzcheck::ExpectExplained(error, adsFile);
    return 0;
}
