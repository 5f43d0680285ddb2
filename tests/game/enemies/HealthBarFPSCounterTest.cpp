// The frame-rate read-out on the HUD: it shows only when the settings asset asks for it.

#include "EnemyTestKit.h"
#include "engine/ui/Text.h"
#include "game/enemies/FPSCounter.h"
#include "game/enemies/UIManager.h"
#include "game/fighters/GameSettings.h"

namespace
{

struct FPSCounterTest : enemytest::EnemyArena
{
    /// Shows the HUD of a fresh screen set with the settings' switch as given; the read-out's label, or
    /// null once it has removed itself.
    engine::Text* ReadOutWith(bool showFPSCounter)
    {
        auto settings = engine->assets().LoadData<game::GameSettings>(game::GameSettings::AssetName);
        EXPECT_NE(settings, nullptr);
        settings->showFPSCounter = showFPSCounter;
        engine::GameObject* ui = engine->InstantiateTemplate("UI");
        EXPECT_NE(ui, nullptr);
        ui->GetComponent<game::UIManager>()->ShowMenu("HUD", false);
        engine->StepSeconds(1.0f);
        auto* counter = engine::FindObjectOfType<game::FPSCounter>();
        return counter != nullptr ? counter->GetComponent<engine::Text>() : nullptr;
    }
};

TEST_F(FPSCounterTest, RemovesItselfUnlessTheSettingsAskForIt)
{
    EXPECT_EQ(ReadOutWith(false), nullptr) << "switched off, the read-out goes";
}

TEST_F(FPSCounterTest, ReadsTheFrameRateWhenTheSettingsAskForIt)
{
    engine::Text* label = ReadOutWith(true);
    ASSERT_NE(label, nullptr);
    // The virtual clock runs sixty frames a real second.
    EXPECT_EQ(label->text, "FPS 60");
}

} // namespace
