/*
 * Runs the energy meter in a scene of its own and checks the stored energy, the two labels and the
 * fill bar as time passes. The scene is loaded with the meter inactive, so each test stores its
 * energy first and then activates the bar. Wait moves time forward in frames, after which the
 * tests read both the profile and the texts, since the two may differ on purpose when the stored
 * value lies outside 0 to 10.
 */
#include "ShopTestKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/EnergyMeter.h"

namespace
{
// One point takes 300 seconds here, and the expected times and waits in the tests are worked out
// from that number.
constexpr const char* kMeterScene = R"({"objects": [
    {"name": "Bar", "active": false, "components": [
        {"type": "EnergyMeter", "energyText": {"ref": "/Bar/Count"}, "energyFill": {"ref": "/Bar/Fill"},
         "refillText": {"ref": "/Bar/Wait"}, "secondsPerPoint": 300}
    ], "children": [
        {"name": "Count", "components": [{"type": "Text"}]},
        {"name": "Fill", "components": [{"type": "Image", "imageType": "Filled"}]},
        {"name": "Wait", "components": [{"type": "Text"}]}
    ]}
]})";

struct EnergyMeterTest : ShopTest
{
    void SetUp() override
    {
        ShopTest::SetUp();
        Load(kMeterScene);
    }

    /// Runs frames of a quarter second (a slow phone) until `seconds` of unscaled time have passed.
    void Wait(float seconds)
    {
        // A quarter is exact in binary, so the sum in t does not drift: 300 seconds are exactly
        // 1200 frames. The small margin in the loop condition guards against one frame too many.
        constexpr float kFrame = 0.25f;
        for (float t = 0.0f; t < seconds - 1e-3f; t += kFrame)
        {
            engine->Frame(kFrame);
        }
    }

    [[nodiscard]] std::string Label(const char* name) const
    {
        return Get<engine::Text>(std::string("/Bar/") + name)->text;
    }
};

TEST_F(EnergyMeterTest, RefillsOnePointPerIntervalAndStopsAtTenOverAVirtualHour)
{
    PPM::SetEnergy(3);
    Object("/Bar")->SetActive(true);
    EXPECT_EQ(Label("Count"), "3/10");
    EXPECT_EQ(Label("Wait"), "+1 in 5:00");
    EXPECT_FLOAT_EQ(Get<engine::Image>("/Bar/Fill")->fillAmount, 0.3f);

    // One second before the interval ends, the count must still be 3; the next second brings the
    // point.
    Wait(299.0f);
    EXPECT_EQ(PPM::GetEnergy(), 3);
    EXPECT_EQ(Label("Wait"), "+1 in 0:01");
    Wait(1.0f);
    EXPECT_EQ(PPM::GetEnergy(), 4);
    EXPECT_EQ(Label("Count"), "4/10");

    // Completes the hour. The remaining 3300 seconds hold 11 intervals, which would lift 4 to 15
    // without the cap.
    Wait(3600.0f - 300.0f);
    EXPECT_EQ(PPM::GetEnergy(), 10) << "an hour refills twelve points' worth, capped at ten";
    EXPECT_EQ(Label("Count"), "10/10");
    EXPECT_EQ(Label("Wait"), "Full");
    EXPECT_FLOAT_EQ(Get<engine::Image>("/Bar/Fill")->fillAmount, 1.0f);
}

TEST_F(EnergyMeterTest, GameTimeScaleNeitherStallsNorHurriesTheRefill)
{
    PPM::SetEnergy(9);
    Object("/Bar")->SetActive(true);
    // At scale 0 the game clock stands still, so only a meter that counts unscaled time can gain
    // the point. The scale is set through a static call, so it is put back to 1 before the test
    // ends.
    engine::Time::SetTimeScale(0.0f);
    Wait(300.0f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(PPM::GetEnergy(), 10);
}

TEST_F(EnergyMeterTest, AFullMeterStartsAFreshWaitWhenAPointGoesMissing)
{
    PPM::SetEnergy(10);
    Object("/Bar")->SetActive(true);
    // If these 250 full seconds counted, the point would arrive 50 seconds into the second wait.
    // Instead it takes 300 seconds from the moment the energy drops to 9.
    Wait(250.0f);
    PPM::SetEnergy(9);
    Wait(250.0f);
    EXPECT_EQ(PPM::GetEnergy(), 9) << "time spent full does not count towards the next point";
    Wait(50.0f);
    EXPECT_EQ(PPM::GetEnergy(), 10);
}

TEST_F(EnergyMeterTest, StoredValuesOutsideTheMeterAreShownClampedAndNotRewritten)
{
    PPM::SetEnergy(14);
    Object("/Bar")->SetActive(true);
    EXPECT_EQ(Label("Count"), "10/10");
    Wait(600.0f);
    EXPECT_EQ(PPM::GetEnergy(), 14) << "nothing spends or trims energy";

    PPM::SetEnergy(-4);
    // The value was changed directly in the profile, and no frame runs before the label is read,
    // so the redraw is asked for by hand.
    Get<game::EnergyMeter>("/Bar")->Redraw();
    EXPECT_EQ(Label("Count"), "0/10");
    Wait(300.0f);
    // The refill starts from the clamped 0, giving 1; adding to the stored -4 would give -3.
    EXPECT_EQ(PPM::GetEnergy(), 1) << "a damaged count refills from zero";
}
} // namespace
