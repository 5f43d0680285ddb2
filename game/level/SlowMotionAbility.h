#pragma once
// The slow-motion button: a press slows the game to 0.4 while a ring drains, then the button cools down
// before it can be pressed again. Lives on the button's own object.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class Image;
} // namespace engine

namespace game
{

class SlowMotionAbility : public engine::Behaviour
{
    INK_COMPONENT(SlowMotionAbility)
public:
    /// Time scale while the slow motion runs.
    static constexpr float SlowTimeScale = 0.4f;
    /// Time scale of normal play, given back at the end.
    static constexpr float NormalTimeScale = 1.0f;

    /// The draining ring shown during slow motion.
    engine::Ref<engine::Image> abilityFB;
    /// Ring fill drained per second of physics-step time.
    float speed = 0.5f;
    /// Slow motion is running.
    bool startAbility = false;
    /// Cool-down left, seconds of physics-step time; the button works again at 0 or below.
    float time = 0.0f;
    /// Cool-down length in seconds of physics-step time.
    float timeForWait = 10.0f;

    /// Starts the slow motion unless the button is cooling down.
    void SlowMotion();
    /// Ends the slow motion at once, starts the cool-down and gives the game its normal speed back.
    void Stop();

    static void Reflect(engine::TypeBuilder<SlowMotionAbility>& t);

    void Start() override;
    void FixedUpdate() override;

private:
    void SetButtonInteractable(bool interactable) const;
    void SetRingShown(bool shown) const;
    /// Hides the ring, starts the cool-down and frees the button.
    void EndAbility();
};

} // namespace game
