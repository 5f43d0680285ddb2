#include "UiFixture.h"

#include "engine/ui/Slider.h"

#include <vector>

using namespace engine;

namespace
{
// A 400-unit slider from 0 to 10 across the middle of a 1280x720 screen: its track runs from x 440 to 840.
constexpr const char* kSliderScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [{"name": "Slider", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "value": 5,
       "fillRect": {"ref": "/Canvas/Slider/Fill"}, "handleRect": {"ref": "/Canvas/Slider/Handle"}}],
    "children": [
      {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1],
                                       "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]},
      {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]}]}
  ]}]})";

struct SliderTest : UiFixture
{
    Slider* slider = nullptr;
    std::vector<float> values;
    void SetUp() override
    {
        UiFixture::SetUp();
        Load(kSliderScene);
        slider = Get<Slider>("/Canvas/Slider");
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
};
} // namespace

TEST_F(SliderTest, WholeNumbersRoundHalvesToEvenAndClampToTheLimits)
{
    struct Case
    {
        float set;
        float expected;
    };
    const Case cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {7.4f, 7.0f}, {11.0f, 10.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected) << "set " << c.set;
    }
    values.clear();
    slider->SetValue(0.3f); // rounds to the 0 it already has: no event
    EXPECT_TRUE(values.empty());
    // Raising the minimum drags the value along and reports it.
    slider->SetMinValue(6.0f);
    EXPECT_EQ(slider->value(), 6.0f);
    EXPECT_EQ(values, std::vector<float>{6.0f});
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetsTheValue)
{
    driver->Down({540.0f, 360.0f}); // a quarter along the track
    EXPECT_EQ(slider->value(), 2.0f) << "2.5 rounds to even";
    driver->DragTo({740.0f, 360.0f}); // three quarters
    EXPECT_EQ(slider->value(), 8.0f) << "7.5 rounds to even";
    driver->DragTo({2000.0f, 300.0f}); // far past the end
    driver->Release();
    EXPECT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(Get<RectTransform>("/Canvas/Slider/Fill")->anchorMax.x, 1.0f);
    EXPECT_EQ(Get<RectTransform>("/Canvas/Slider/Handle")->anchorMin.x, 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleOffCentreDoesNotMakeItJump)
{
    slider->SetWholeNumbers(false);
    // The handle sits at 5 (x 640); grab it 15 pixels right of its centre.
    driver->Down({655.0f, 360.0f});
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    driver->DragTo({695.0f, 360.0f}); // 40 pixels = a tenth of the track
    EXPECT_NEAR(slider->value(), 6.0f, 1e-4f);
}
