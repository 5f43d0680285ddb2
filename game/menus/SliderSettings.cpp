/*
 * Fits the slider's range to the selected gun on enable and returns it to its maximum on disable.
 * Moving the slider is what updates shouldZoom, through OnChangeFunction; Reset itself only moves
 * the slider.
 */
#include "game/menus/SliderSettings.h"

#include "engine/ui/Slider.h"
#include "game/profile/PlayerPrefsManager.h"

#include <array>

namespace game
{
namespace
{
// Lowest zoom value by gun index: pistol 6, rifle 2, shotgun 8, sniper 1.
constexpr std::array<float, 4> kZoomMinimum = {6.0f, 2.0f, 8.0f, 1.0f};
} // namespace

void SliderSettings::Reflect(engine::TypeBuilder<SliderSettings>& t)
{
    t.Field("slider", &SliderSettings::slider)
        .Field("shouldZoom", &SliderSettings::shouldZoom)
        .Operation("OnChangeFunction", &SliderSettings::OnChangeFunction)
        .Operation("Reset", &SliderSettings::Reset);
}

float SliderSettings::ZoomMinimumOf(int gunIndex)
{
    if (gunIndex < 0 || gunIndex >= static_cast<int>(kZoomMinimum.size()))
    {
        return -1.0f;
    }
    return kZoomMinimum[static_cast<std::size_t>(gunIndex)];
}

void SliderSettings::OnEnable()
{
    const float minimum = ZoomMinimumOf(PlayerPrefsManager::GetCurrentlySelectedGun());
    // Gun 0 gives a minimum of 6; gun 4 is past the table and gives -1, which fails this test and
    // keeps the current minimum.
    if (slider && minimum >= 0.0f)
    {
        slider->SetMinValue(minimum);
    }
}

void SliderSettings::OnDisable()
{
    Reset();
}

void SliderSettings::OnChangeFunction()
{
    // An exact float comparison works here because Reset passes in maxValue() itself.
    shouldZoom = slider && slider->value() != slider->maxValue();
}

void SliderSettings::Reset()
{
    if (slider)
    {
        slider->SetValue(slider->maxValue());
    }
}

INK_REGISTER_COMPONENT(SliderSettings)

} // namespace game
