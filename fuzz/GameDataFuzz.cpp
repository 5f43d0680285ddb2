// Feeds arbitrary bytes to the game's data tables as content/data/GameData.json, read the way the game
// reads it at start. A table that loads must pass its own size checks; one that does not must be explained
// in exactly one line naming the file.

#include "FuzzCheck.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/profile/GameData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<engine::Engine> theEngine;
std::string dataFile;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace fs = std::filesystem;
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    // A content folder of its own: the real build and project files, and the data file under test.
    const fs::path root = fuzzcheck::ScratchFolder("gamedata");
    fs::create_directories(root / "data");
    for (const char* name : {"build.json", "project.json"})
    {
        fs::copy_file(fs::path(INK_FUZZ_GAME_CONTENT_DIR) / name, root / name, fs::copy_options::overwrite_existing);
    }
    dataFile = (root / "data" / (std::string(game::GameData::AssetName) + ".json")).string();
    engine::EngineOptions options;
    options.contentRoot = root.string();
    options.seed = 1;
    options.installRegisteredSystems = false;
    theEngine = std::make_unique<engine::Engine>(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzcheck::WriteFile(dataFile, data, size);
    theEngine->assets().ClearCache();
    engine::LogCapture log;
    const std::shared_ptr<const game::GameData> tables = game::GameData::Get();
    if (tables != nullptr)
    {
        if (tables->FindSizeProblem())
        {
            fuzzcheck::Fault("loaded tables fail their own size check");
        }
        if (!log.Lines().empty())
        {
            fuzzcheck::Fault("tables loaded with a complaint: " + log.Lines()[0]);
        }
        return 0;
    }
    if (log.Lines().size() != 1)
    {
        fuzzcheck::Fault("a rejected data file gave " + std::to_string(log.Lines().size()) + " lines");
    }
    fuzzcheck::ExpectExplained(log.Lines()[0], dataFile);
    return 0;
}
