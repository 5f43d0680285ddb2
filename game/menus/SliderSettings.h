#pragma once
// The scope zoom slider: its lowest value depends on the selected gun (a sniper zooms further than a
// shotgun), it springs back to no zoom when hidden, and shouldZoom tells its screen whether to zoom.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class Slider;
}

namespace game
{

class SliderSettings : public engine::Behaviour
{
    INK_COMPONENT(SliderSettings)
public:
    engine::Ref<engine::Slider> slider;
    /// True while the slider is anywhere below its maximum.
    bool shouldZoom = false;

    /// The slider's minimum for a gun index, or -1 for a gun with no zoom limit of its own.
    [[nodiscard]] static float ZoomMinimumOf(int gunIndex);

    /// Sets the minimum from the selected gun; guns without a limit of their own leave it as it is.
    void OnEnable() override;
    void OnDisable() override;
    void OnChangeFunction();
    /// Back to the maximum (no zoom).
    void Reset();

    static void Reflect(engine::TypeBuilder<SliderSettings>& t);
};

} // namespace game
