/*
 * Plays the hand hint as a chain of pulses. Activating or deactivating only changes HandActive and
 * the start time; Update does the rest, running t from 1 down to 0 and refilling it while the hint
 * is armed.
 */
#include "game/enemies/HandPointer.h"

#include "engine/core/Time.h"
#include "game/fighters/GlobalAudioPlayer.h"

namespace game
{

void HandPointer::Reflect(engine::TypeBuilder<HandPointer>& t)
{
    t.Field("sprite", &HandPointer::sprite)
        .Field("speed", &HandPointer::speed)
        .Field("delayBeforeStart", &HandPointer::delayBeforeStart)
        .Field("sfx", &HandPointer::sfx)
        .Field("alphaCurve", &HandPointer::alphaCurve)
        .Field("HandActive", &HandPointer::HandActive)
        .Field("t", &HandPointer::t)
        .Field("startTime", &HandPointer::startTime)
        .Operation("ActivateHandPointer", &HandPointer::ActivateHandPointer)
        .Operation("DeActivateHandPointer", &HandPointer::DeActivateHandPointer);
}

INK_REGISTER_COMPONENT(HandPointer)

void HandPointer::Awake()
{
    ShowImage(false);
}

void HandPointer::ActivateHandPointer()
{
    HandActive = true;
    startTime = engine::Time::time() + delayBeforeStart;
}

void HandPointer::DeActivateHandPointer()
{
    HandActive = false;
}

void HandPointer::Update()
{
    const float now = engine::Time::time();
    if (t > 0.0f && now > startTime)
    {
        ShowImage(true);
        // At a speed of 0.8 a pulse lasts 1.25 seconds.
        t -= engine::Time::deltaTime() * speed;
        if (sprite)
        {
            // The curve runs forwards while t falls: t = 0.75 reads it at 0.25.
            sprite->color = engine::Color(1.0f, 1.0f, 1.0f, alphaCurve.Evaluate(1.0f - t));
        }
    }
    else
    {
        ShowImage(false);
    }

    // Checked after the fade step, so a pulse that ends this frame is followed by the next without
    // a gap.
    if (HandActive && t <= 0.0f && now > startTime)
    {
        t = 1.0f;
        if (!sfx.empty())
        {
            GlobalAudioPlayer::PlaySFX(sfx);
        }
    }
}

void HandPointer::ShowImage(bool shown) const
{
    if (sprite)
    {
        sprite->SetEnabled(shown);
    }
}

} // namespace game
