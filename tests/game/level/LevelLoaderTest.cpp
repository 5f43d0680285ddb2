// The level loader builds the level the profile (or its test settings) asks for: which level group is
// shown, which environment is copied into the scene and where, the fallback to level 1 for a number
// outside the story, and the level-start event.

#include "support/SceneTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/ads/AnalyticsScript.h"
#include "game/level/LevelLoader.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using game::testing_support::LevelConstructionTest;
using PPM = game::PlayerPrefsManager;

/// Eleven level groups (the story-one layout, survival last) and eleven environments to copy, each
/// environment at its own pose so a copy shows where it was made from.
engine::Json LoaderScene(const engine::Json& loaderFields)
{
    constexpr int kEntries = 11;
    engine::Json environments = engine::Json::array();
    engine::Json envRefs = engine::Json::array();
    engine::Json groups = engine::Json::array();
    engine::Json groupRefs = engine::Json::array();
    for (int i = 0; i < kEntries; ++i)
    {
        const std::string n = std::to_string(i);
        // The pose encodes the entry: environment 4 stands at (4, 0.5, -4) and is turned by 40
        // degrees about y.
        environments.push_back({{"name", "Env" + n}, {"position", {i, 0.5, -i}}, {"rotation", {0, 10 * i, 0}}});
        envRefs.push_back({{"ref", "/Sources/Env" + n}});
        // Shown in the file: the loader hides them itself when it is created.
        groups.push_back({{"name", "Level" + n}});
        groupRefs.push_back({{"ref", "/Levels/Level" + n}});
    }
    engine::Json loader = {{"type", "LevelLoader"}, {"environment", envRefs}, {"levels", groupRefs}};
    // Test settings such as levelNumber are laid over the default loader fields here; an empty
    // object leaves the defaults alone.
    loader.update(loaderFields);
    // The environment templates are children of an inactive object. They are therefore no scene
    // roots, which is how a copy can be told from its template by the same name.
    return {{"objects",
             {{{"name", "Sources"}, {"active", false}, {"children", environments}},
              {{"name", "Levels"}, {"components", {loader}}, {"children", groups}}}}};
}

class RecordingAnalytics : public game::AnalyticsScript
{
public:
    void AddAnalyticsEvent(const std::string& EventName, const Dictionary& dictionary) override
    {
        // Keeps events in the order they arrive, so a test can compare the whole sequence and
        // notice an extra one.
        events.emplace_back(EventName, dictionary);
    }
    std::vector<std::pair<std::string, Dictionary>> events;
};

struct LevelLoaderTest : LevelConstructionTest
{
    void Build(const engine::Json& loaderFields)
    {
        RestartEngine();
        LoadJson(LoaderScene(loaderFields).dump());
        engine->Step();
    }

    /// The level groups shown now, by entry.
    [[nodiscard]] std::vector<int> ShownEntries() const
    {
        // Collects each visible group instead of stopping at the first, so a second group left on
        // makes the comparison fail.
        std::vector<int> shown;
        for (int i = 0; i < 11; ++i)
        {
            if (Shown("Levels/Level" + std::to_string(i)))
            {
                shown.push_back(i);
            }
        }
        return shown;
    }

    /// Environment copies in the scene (roots called EnvN), by entry.
    [[nodiscard]] std::vector<int> CopiedEntries() const
    {
        std::vector<int> copied;
        for (engine::GameObject* root : engine->ActiveScene().RootObjects())
        {
            // With a start position of 0, rfind tests for a prefix. Only roots are looked at, so
            // the templates under Sources are not counted.
            if (root->name.rfind("Env", 0) == 0)
            {
                // Reads the digits after the prefix, so Env10 gives 10. A root whose name starts
                // with Env but has no number there would make stoi throw.
                copied.push_back(std::stoi(root->name.substr(3)));
            }
        }
        return copied;
    }
};

TEST_F(LevelLoaderTest, BuildsTheLevelTheProfileOrTheTestSettingsAsk)
{
    struct Case
    {
        const char* what;
        int gameMode;
        int map;
        int currentOne;
        int currentTwo;
        engine::Json loader; ///< test settings
        int shown;           ///< entry of the level group shown
        int copied;          ///< entry of the environment copied, -1 for none
        bool saysLevelOne;   ///< one line tells that level 1 is built instead
    };
    // Level numbers start at 1 and entries at 0, so level 3 shows entry 2. Story numbers run from
    // 1 to 10: level 11 would lead to entry 10, the survival group, and must fall back to entry 0
    // instead. Survival itself shows entry 10 but takes environment 9. The two current levels
    // mostly differ, so reading the wrong story's number would show.
    const Case cases[] = {
        {"test setting, story one",
         0,
         0,
         0,
         0,
         {{"testingGame", true}, {"levelNumber", 4}, {"mapNumber", 1}},
         3,
         3,
         false},
        {"test setting without a story copies no environment",
         0,
         0,
         0,
         0,
         {{"testingGame", true}, {"levelNumber", 4}, {"mapNumber", 0}},
         3,
         -1,
         false},
        {"test setting wins over survival",
         1,
         2,
         0,
         0,
         {{"testingGame", true}, {"levelNumber", 2}, {"mapNumber", 2}},
         1,
         1,
         false},
        {"survival shows entry 10 on the tenth level's environment", 1, 2, 5, 5, {}, 10, 9, false},
        {"story one, level 3", 0, 1, 3, 7, {}, 2, 2, false},
        {"story two, level 3", 0, 2, 7, 3, {}, 2, 2, false},
        {"story one's last level", 0, 1, 10, 0, {}, 9, 9, false},
        {"level 0 of a fresh profile", 0, 1, 0, 0, {}, 0, 0, true},
        {"past story one's last level is not the survival level", 0, 1, 11, 0, {}, 0, 0, true},
        {"past story two's last level", 0, 2, 0, 11, {}, 0, 0, true},
        {"no story chosen", 0, 0, 4, 4, {}, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The profile has to be filled in before Build, because the loader picks its level while
        // the scene comes up.
        PPM::SetGameMode(c.gameMode);
        PPM::SetSMap(c.map);
        PPM::SetCurrentLevelOfStoryOne(c.currentOne);
        PPM::SetCurrentLevelOfStoryTwo(c.currentTwo);
        // Capturing starts before the scene is built, since the fallback line is written during
        // the build. A new capture for each row keeps the counts apart.
        engine::LogCapture log;
        // An empty initialiser leaves the Json null, and update() accepts only an object, so null
        // becomes an empty object here.
        Build(c.loader.is_null() ? engine::Json::object() : c.loader);

        EXPECT_EQ(ShownEntries(), std::vector<int>{c.shown});
        EXPECT_EQ(Get<game::LevelLoader>("Levels")->levelToLoad, c.shown);
        // An expected -1 turns into an empty list: no copy at all, not just a different one.
        EXPECT_EQ(CopiedEntries(), c.copied < 0 ? std::vector<int>{} : std::vector<int>{c.copied});
        EXPECT_EQ(log.Count("building level 1"), c.saysLevelOne ? 1 : 0);
    }
}

TEST_F(LevelLoaderTest, EnvironmentCopyKeepsTheTemplatePose)
{
    // Level 5 is entry 4, hence the expected position (4, 0.5, -4) and the 40 degree turn.
    ChooseStoryLevel(2, 5);
    Build(engine::Json::object());
    engine::GameObject* copy = nullptr;
    for (engine::GameObject* root : engine->ActiveScene().RootObjects())
    {
        copy = root->name == "Env4" ? root : copy;
    }
    ASSERT_NE(copy, nullptr);
    const engine::Vector3 at = copy->transform().position();
    EXPECT_NEAR(at.x, 4.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    EXPECT_NEAR(at.z, -4.0f, 1e-4f);
    // The angle between the rotations is compared, not their components, because a quaternion and
    // its negative describe the same rotation.
    EXPECT_LT(engine::Quat::Angle(copy->transform().rotation(), engine::Quat::Euler(0.0f, 40.0f, 0.0f)), 0.01f);
}

TEST_F(LevelLoaderTest, LevelStartEventFollowsTheChosenStory)
{
    struct Case
    {
        const char* what;
        int gameMode;
        int map;
        int currentOne;
        int currentTwo;
        std::vector<std::pair<std::string, std::string>> events; ///< name, "level_index"
    };
    // Survival with story one chosen still reports story one's stored number, 2, while survival
    // without a story sends nothing. In the last row the stored level is 0 but the event says 1,
    // the level that was built.
    const Case cases[] = {
        {"story two, level 3", 0, 2, 8, 3, {{"level_start_2", "3"}}},
        {"story one, level 7", 0, 1, 7, 3, {{"level_start_1", "7"}}},
        {"survival with story one still chosen", 1, 1, 2, 0, {{"level_start_1", "2"}}},
        {"survival without a story", 1, 0, 2, 0, {}},
        {"a level number outside the story reports the level built", 0, 1, 0, 0, {{"level_start_1", "1"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PPM::SetGameMode(c.gameMode);
        PPM::SetSMap(c.map);
        PPM::SetCurrentLevelOfStoryOne(c.currentOne);
        PPM::SetCurrentLevelOfStoryTwo(c.currentTwo);
        // These are the steps of Build with the recorder added in between. Build itself restarts
        // the engine and loads in one go, which leaves no moment to put the recorder in place
        // before the loader runs.
        RestartEngine();
        engine::GameObject* holder = engine->CreateGameObject("Analytics");
        // AddComponent takes over ownership, so this pointer is only borrowed and is good for as
        // long as the holder object lives.
        auto* analytics =
            static_cast<RecordingAnalytics*>(holder->AddComponent(std::make_unique<RecordingAnalytics>()));
        game::AnalyticsScript::instance = analytics;
        LoadJson(LoaderScene(engine::Json::object()).dump());
        engine->Step();

        std::vector<std::pair<std::string, std::string>> seen;
        for (const auto& [name, entries] : analytics->events)
        {
            const auto index = entries.find("level_index");
            seen.emplace_back(name, index != entries.end() ? index->second : "<none>");
        }
        EXPECT_EQ(seen, c.events);
    }
}

TEST_F(LevelLoaderTest, BuildsWithoutAnAnalyticsForwarder)
{
    ChooseStoryLevel(1, 2);
    // Makes sure the case is really exercised: with a forwarder left in place the test would pass
    // without proving anything.
    ASSERT_FALSE(game::AnalyticsScript::instance);
    Build(engine::Json::object());
    EXPECT_EQ(ShownEntries(), std::vector<int>{1});
}

} // namespace
