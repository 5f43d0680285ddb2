/*
 * Runs a timed slow motion with a cool-down. SlowMotion lowers the global time scale and fills the
 * ring, FixedUpdate drains the ring, and an empty ring or a call to Stop leads to EndAbility,
 * which starts the cool-down that FixedUpdate also counts down.
 */
#include "game/level/SlowMotionAbility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game
{

void SlowMotionAbility::Start()
{
    time = 0.0f;
}

void SlowMotionAbility::SlowMotion()
{
    // EndAbility enables the button as the cool-down starts, so this test is what refuses presses
    // until `time` runs out. While the ring drains, the disabled button does that job.
    if (time > 0.0f)
    {
        return; // cooling down
    }
    SetButtonInteractable(false);
    SetRingShown(true);
    engine::Time::SetTimeScale(SlowTimeScale);
    if (abilityFB)
    {
        abilityFB->fillAmount = 1.0f;
    }
    startAbility = true;
}

void SlowMotionAbility::FixedUpdate()
{
    const float step = engine::Time::fixedDeltaTime();
    // Zero still counts, so the timer comes to rest just below it: with a step of 0.02, 0 becomes
    // -0.02 and then stays.
    if (time >= 0.0f)
    {
        time -= step;
    }
    if (!startAbility)
    {
        return;
    }
    // Without a ring there is nothing to drain: the slow motion lasts until Stop.
    engine::Image* ring = abilityFB.get();
    if (ring == nullptr)
    {
        return;
    }
    if (ring->fillAmount != 0.0f)
    {
        // Clamping lands the fill on exactly 0, which the equality test below relies on. At speed
        // 0.5 a full ring lasts 2 seconds of step time.
        ring->fillAmount = std::max(0.0f, ring->fillAmount - step * speed);
    }
    if (ring->fillAmount == 0.0f)
    {
        EndAbility();
        // Only our own slow motion is undone: a pause or a hit's slow motion taken meanwhile stays.
        if (engine::Time::timeScale() == SlowTimeScale)
        {
            engine::Time::SetTimeScale(NormalTimeScale);
        }
    }
}

// Unlike a drained ring, this sets the normal scale whatever the current one is, and starts the
// cool-down even if no slow motion was running.
void SlowMotionAbility::Stop()
{
    EndAbility();
    engine::Time::SetTimeScale(NormalTimeScale);
}

void SlowMotionAbility::EndAbility()
{
    SetRingShown(false);
    time = timeForWait;
    SetButtonInteractable(true);
    startAbility = false;
}

void SlowMotionAbility::SetButtonInteractable(bool interactable) const
{
    if (auto* button = GetComponent<engine::Button>())
    {
        button->interactable = interactable;
    }
}

void SlowMotionAbility::SetRingShown(bool shown) const
{
    if (abilityFB)
    {
        abilityFB->gameObject()->SetActive(shown);
    }
}

void SlowMotionAbility::Reflect(engine::TypeBuilder<SlowMotionAbility>& t)
{
    t.Field("abilityFB", &SlowMotionAbility::abilityFB)
        .Field("speed", &SlowMotionAbility::speed)
        .Field("startAbility", &SlowMotionAbility::startAbility)
        .Field("time", &SlowMotionAbility::time)
        .Field("timeForWait", &SlowMotionAbility::timeForWait)
        .Operation("SlowMotion", &SlowMotionAbility::SlowMotion)
        .Operation("Stop", &SlowMotionAbility::Stop);
}

INK_REGISTER_COMPONENT(SlowMotionAbility)

} // namespace game
