#pragma once
// The shipped start-up and menu scenes on the shared scene kit (headless engine, fresh in-memory profile,
// UI test driver, virtual clock), with the places in the menu scene the tests look at.

#include "support/SceneTestKit.h"

#include "engine/render/QualitySettings.h"

#include <string>

namespace game::testing_support
{

using PPM = game::PlayerPrefsManager;

inline constexpr const char* kMainMenu = "MenuCanvas/MainMenu";
inline constexpr const char* kModePage = "MenuCanvas/LevelSelection/ModeSelection";
inline constexpr const char* kStoryOnePage = "MenuCanvas/LevelSelection/StoryOne";
inline constexpr const char* kStoryTwoPage = "MenuCanvas/LevelSelection/StoryTwo";
inline constexpr const char* kDifficultyPage = "MenuCanvas/LevelSelection/GameDifficulty";
inline constexpr const char* kCharacters = "MenuCanvas/Characters";
inline constexpr const char* kInfoPanel = "MenuCanvas/InfoDialog/Panel";
inline constexpr const char* kInfoMessage = "MenuCanvas/InfoDialog/Panel/Card/Message";

class MenuSceneTest : public SceneTest
{
protected:
    void SetUp() override
    {
        engine::QualitySettings::Reset();
        SceneTest::SetUp();
    }

    void TearDown() override
    {
        SceneTest::TearDown();
        engine::QualitySettings::Reset();
    }

    /// A new process on the same profile.
    void StartEngine() { RestartEngine(); }

    /// Loads a shipped scene and runs its first frame.
    void Load(const std::string& scene)
    {
        LoadScene(scene);
        engine->Step();
    }

    /// The menu scene on a profile that has been through a first run (a name is set).
    void OpenMenus()
    {
        if (PPM::GetIsPlayerNameSet() != PPM::FlagSet)
        {
            PPM::SetIsPlayerNameSet(PPM::FlagSet);
        }
        // Past the main menu's first-run guide too, which would otherwise lock every button but one.
        if (PPM::GetTutorials() != PPM::FlagSet)
        {
            PPM::SetTutorials(PPM::FlagSet);
        }
        Load("Menus");
    }
};

} // namespace game::testing_support
