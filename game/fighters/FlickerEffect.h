#pragma once
// Blinks a set of objects faster and faster after a pause, then hides them and optionally removes its own
// object (dropped items about to vanish, defeated props).

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class FlickerEffect : public engine::Behaviour
{
    INK_COMPONENT(FlickerEffect)
public:
    /// Seconds of game time before the blinking starts.
    float pauzeBeforeStart = 1.3f;
    /// Blink rates in radians per second of game time at the start and the end; the rate eases in.
    float flickerSpeedStart = 15.0f;
    float flickerSpeedEnd = 35.0f;
    /// Seconds of game time the blinking lasts.
    float Duration = 2.0f;
    bool DestroyOnFinish = false;
    /// The objects that blink; removed entries are skipped.
    std::vector<engine::Ref<engine::GameObject>> GFX;

    engine::Routine FlickerRoutine();

    static void Reflect(engine::TypeBuilder<FlickerEffect>& t);

    void Start() override;

private:
    void ShowAll(bool visible);
};

} // namespace game
