/*
 * Runs a countdown that uses the image's fill amount as its only clock: OnEnable sets it to 1,
 * Update drains it by frame time, and reaching 0 raises the shared event. Update returns early at
 * 0, so each fill raises the event once.
 */
#include "game/level/LeveFailWaitRadial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game
{

InputManager::Event<> LeveFailWaitRadial::Radial;

void LeveFailWaitRadial::ResetClassWideState()
{
    Radial.Clear();
}

void LeveFailWaitRadial::OnEnable()
{
    stop = false;
    SetRingShown(true);
    if (radial)
    {
        radial->fillAmount = 1.0f;
    }
}

void LeveFailWaitRadial::Update()
{
    engine::Image* ring = radial.get();
    if (stop || ring == nullptr || ring->fillAmount <= 0.0f)
    {
        return;
    }
    // Game time: the ring stands still while the game is frozen.
    ring->fillAmount = std::max(0.0f, ring->fillAmount - engine::Time::deltaTime() / EmptySeconds);
    // The clamp above ends on exactly 0, which makes this equality reliable. A frame of 0.1 s
    // takes 0.1 / 5 = 0.02 off the ring.
    if (ring->fillAmount == 0.0f)
    {
        Radial.Raise();
    }
}

// The stop holds until the next OnEnable clears it.
void LeveFailWaitRadial::Stop()
{
    stop = true;
    SetRingShown(false);
    if (radial)
    {
        radial->fillAmount = 1.0f;
    }
}

void LeveFailWaitRadial::SetRingShown(bool shown) const
{
    if (radial)
    {
        radial->gameObject()->SetActive(shown);
    }
}

void LeveFailWaitRadial::Reflect(engine::TypeBuilder<LeveFailWaitRadial>& t)
{
    t.Field("stop", &LeveFailWaitRadial::stop)
        .Field("radial", &LeveFailWaitRadial::radial)
        .Operation("Stop", &LeveFailWaitRadial::Stop);
}

INK_REGISTER_COMPONENT(LeveFailWaitRadial)

} // namespace game
