/*
 * Runs fades in stepped engine time and checks the opacity and the enabled flag of the image they
 * act on. The fixture loads one inline scene and looks up the fader and its image; a test then
 * calls Fade and steps the engine, so what it may expect follows from the time stepped since that
 * call. Besides a plain fade in either direction, the tests cover a stopped time scale, one fade
 * overtaking another and a fader with no image.
 */
#include "game/enemies/UIFader.h"

#include "MenusTestKit.h"

using game::UIFader;
using FADE = game::UIFader::FADE;

namespace
{
// The image starts disabled at opacity 0.5, a value neither direction ends on, so an untouched
// image can be told from a finished fade. "Blind" has a fader with no img set.
constexpr const char* kFaderScene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fader", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [0.1, 0.2, 0.3, 0.5], "enabled": false},
            {"type": "UIFader", "img": {"ref": "Canvas/Fader"}}
        ]},
        {"name": "Blind", "components": [{"type": "UIFader"}]}
    ]}
]})";

struct UIFaderTest : MenusTest
{
    UIFader* fader = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override
    {
        MenusTest::SetUp();
        Load(kFaderScene);
        fader = Get<UIFader>("Canvas/Fader");
        image = Get<engine::Image>("Canvas/Fader");
        ASSERT_TRUE(fader != nullptr && image != nullptr);
    }
};

struct FadeCase
{
    const char* name;
    FADE direction;
    float midOpacity; ///< halfway through the fade
    float endOpacity;
    bool isOnAtTheEnd;
};

class UIFaderFade : public UIFaderTest, public ::testing::WithParamInterface<FadeCase>
{
};

TEST_P(UIFaderFade, WaitsThenMovesTheOpacityAndEndsAsTheDirectionSays)
{
    const FadeCase& c = GetParam();
    fader->Fade(c.direction, 0.5f, 0.3f);
    engine->StepSeconds(0.25f);
    EXPECT_FALSE(image->enabled()) << "nothing changes during the start delay";
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);

    engine->StepSeconds(0.3f);
    // The fade has now run 0.55 - 0.3 = 0.25 s of its 0.5 s, so it is halfway. The tolerance of
    // 0.08 equals 0.04 s of fading and absorbs the rounding to whole frames.
    EXPECT_TRUE(image->enabled());
    EXPECT_NEAR(image->color.a, c.midOpacity, 0.08f);
    EXPECT_FLOAT_EQ(image->color.r, 0.1f) << "the colour is kept";

    engine->StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(image->color.a, c.endOpacity);
    EXPECT_EQ(image->enabled(), c.isOnAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(UIFader, UIFaderFade,
                         ::testing::Values(FadeCase{"FadeIn", FADE::FadeIn, 0.5f, 0.0f, false},
                                           FadeCase{"FadeOut", FADE::FadeOut, 0.5f, 1.0f, true}),
                         [](const ::testing::TestParamInfo<FadeCase>& p) { return std::string(p.param.name); });

TEST_F(UIFaderTest, PausedGameHoldsTheFade)
{
    fader->Fade(FADE::FadeOut, 0.5f, 0.0f);
    engine->StepSeconds(0.25f);
    engine::Time::SetTimeScale(0.0f);
    // The routine writes the opacity of the step it took last frame; from then on nothing moves.
    engine->Step();
    const float held = image->color.a;
    engine->StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(image->color.a, held);
    engine::Time::SetTimeScale(1.0f);
    // Half of the fade was left at the pause, 0.25 s, so this step is long enough to finish it.
    engine->StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(UIFaderTest, FadeOutDuringAFadeInEndsOpaqueAndStaysVisibleThroughout)
{
    fader->Fade(FADE::FadeIn, 0.5f, 0.0f);
    // Leaves the fade-in 0.1 s short of its end, so that end would fall inside the loop below.
    // Checking after each frame also catches an image that is off for a single frame.
    engine->StepSeconds(0.4f);
    fader->Fade(FADE::FadeOut, 0.5f, 0.0f);
    const double end = Now() + 1.0;
    while (Now() < end)
    {
        engine->Step();
        ASSERT_TRUE(image->enabled()) << "the earlier fade-in switched the image off under the fade-out";
    }
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(UIFaderTest, FaderWithoutImageDoesNothing)
{
    auto* blind = Get<UIFader>("Canvas/Blind");
    blind->Fade(FADE::FadeOut, 0.5f, 0.0f);
    engine->StepSeconds(1.0f);
    // This is the image of the other fader, which a fader without its own must not pick up.
    EXPECT_FALSE(image->enabled());
}

} // namespace
