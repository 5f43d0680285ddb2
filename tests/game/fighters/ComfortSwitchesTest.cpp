// The settings' screen-shake and vibration switches reach the code that shakes and buzzes.

#include "game/fighters/CamShake.h"
#include "game/fighters/Haptics.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/PlayerPrefsManager.h"
#include "tests/game/fighters/FightersTestKit.h"

namespace game
{
namespace
{
using PPM = PlayerPrefsManager;

struct ComfortSwitchesTest : fighterstest::FightersFixture
{
    // As a fixture member the store is destroyed after TearDown, by which time PlayerPrefs no
    // longer points at it.
    engine::PrefsStore store;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        // The in-memory store goes in before the engine starts, so a switch set by a test never
        // lands in stored preferences.
        engine::PlayerPrefs::Use(&store);
        FightersFixture::SetUp();
    }

    void TearDown() override
    {
        FightersFixture::TearDown();
        engine::PlayerPrefs::Use(nullptr);
    }
};

TEST_F(ComfortSwitchesTest, ScreenShakeSwitchedOffLeavesTheCameraStill)
{
    auto* shake = Create("Camera")->AddComponent<CamShake>();
    // The curve holds 1 from its first key to its last, so a running shake has an offset from the
    // start.
    shake->camShakeX = {{{0.0f, 1.0f}, {1.0f, 1.0f}}};
    engine->Step();
    PPM::SetScreenShakeOff(PPM::FlagSet);
    shake->Shake(1.0f);
    engine->StepFrames(3);
    EXPECT_EQ(shake->transform()->localPosition, engine::Vec3::zero);

    PPM::SetScreenShakeOff(PPM::FlagUnset);
    shake->Shake(1.0f);
    // No frame runs between the call and this check, so Shake itself has to move the camera.
    EXPECT_NE(shake->transform()->localPosition, engine::Vec3::zero) << "a fresh profile shakes";
}

TEST_F(ComfortSwitchesTest, VibrationSwitchedOffNeverReachesTheDevice)
{
    engine::LogCapture log;
    PPM::SetVibrationOff(PPM::FlagSet);
    EXPECT_FALSE(Haptics::Vibrate());
    EXPECT_EQ(log.Count("vibrate"), 0);

    PPM::SetVibrationOff(PPM::FlagUnset);
    Haptics::Vibrate();
    // The capture spans both halves, so a count of 1 also shows that the switched-off call added
    // nothing.
    EXPECT_EQ(log.Count("vibrate"), 1) << "with the switch on the request reaches the device layer";
}
} // namespace
} // namespace game
