#pragma once
// The real menu scene on a profile set up like a first run's (consent given, name set), for tests that
// drive the shop, settings and tutorial through the widgets a player presses.

#include "ShopTestKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"

#include <memory>
#include <string>

struct ShopSceneTest : ShopTest
{
    std::unique_ptr<engine::UiTestDriver> driver;

    /// A fresh player's profile as the start-up scene leaves it; `tutorialDone` skips the first-run guide.
    void OpenMenus(bool tutorialDone)
    {
        PPM::SetFirstRun(3);
        PPM::SetIsGDPRSet(3);
        PPM::SetPlayerName("Brawlix");
        PPM::SetIsPlayerNameSet(3);
        PPM::SetAmbientSound(3);
        PPM::SetAmbientMusic(3);
        PPM::SetCash(100);
        PPM::SetUnlockGun(0, 3);
        PPM::SetUnlockCharacter(0, 3);
        PPM::SetUnlockCharacter(4, 3);
        PPM::SetSensitivity(3);
        PPM::SetEnergy(10);
        PPM::SetTutorials(tutorialDone ? 3 : 0);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
        engine->StepFrames(2);
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    /// Presses a button by path; fails the test when it is not on screen.
    void Tap(const std::string& path)
    {
        ASSERT_TRUE(driver->Click(path)) << path << " is not on screen";
        engine->Step();
    }

    [[nodiscard]] bool IsUsable(const std::string& path) const
    {
        const auto* button = Get<engine::Button>(path);
        return button != nullptr && button->IsInteractable();
    }

    [[nodiscard]] bool IsActive(const std::string& path) const
    {
        const engine::GameObject* go = Object(path);
        return go != nullptr && go->activeInHierarchy();
    }
};
