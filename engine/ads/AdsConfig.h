#pragma once
// The settings of the three ad networks from content/ads.json: the identifiers the facade hands each
// network (live and test-mode samples), and how the local networks behave on the desktop: how long a
// load takes, how often it fills, how long a video runs. Loading names the file and the field at fault.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine
{

/// The command line's override of every load's outcome, for testing.
enum class AdFill
{
    Content, ///< as the content file's fill rate says
    None,    ///< no network has an ad to give ("No fill")
    Fill,    ///< every load fills
    Fail,    ///< every load fails with a network error
};

struct AdNetworkSettings
{
    /// Identifiers by the facade's setting name ("androidAppId", "androidBannerB", "gameId", ...).
    std::map<std::string, std::string> ids;
    /// The samples used in test mode by setting kind ("appId", "banner", "interstitial", "rewardVideo").
    std::map<std::string, std::string> testIds;
    /// A test device: 32 upper-case hexadecimal characters, or empty.
    std::string testDevice;
    float loadDelaySeconds = 1.0f;    ///< real seconds from a load request to its answer
    float fillRate = 1.0f;            ///< 0..1: share of loads that get an ad
    float videoSeconds = 15.0f;       ///< real seconds a rewarded video runs before it may be closed for the reward
    float interstitialSeconds = 5.0f; ///< real seconds before an interstitial's close button appears

    /// The identifier, or empty when the file has none under that name.
    [[nodiscard]] std::string Id(std::string_view name) const;
    [[nodiscard]] std::string TestId(std::string_view kind) const;
};

struct AdsConfig
{
    AdNetworkSettings a;
    AdNetworkSettings b;
    AdNetworkSettings c;
    AdFill fill = AdFill::Content;

    /// Reads the file; on bad input one error names the file and the field, and nothing is returned.
    [[nodiscard]] static std::optional<AdsConfig> Load(const std::string& path, std::string* error);
    [[nodiscard]] static std::optional<AdsConfig> Parse(const nlohmann::json& doc, const std::string& fileName,
                                                        std::string* error);
    /// "none", "fill" or "fail"; empty on anything else.
    [[nodiscard]] static std::optional<AdFill> ParseFill(std::string_view text);
};

} // namespace engine
