/*
 * Runs one opacity fade at a time on an image, as a named coroutine. Fade turns the direction into
 * start and end opacities for Begin, which drops any earlier fade and then either starts the
 * routine or, on an inactive object, stores the request for OnEnable. Clear and Cover drop both
 * the running and the stored fade before they set the image.
 */
#include "game/enemies/UIFader.h"

#include "engine/core/Time.h"

namespace game
{

INK_REGISTER_COMPONENT(UIFader)

namespace
{
constexpr const char* kFadeRoutineName = "FadeRoutine";

void SetOpacity(engine::Image& image, float alpha)
{
    image.color.a = alpha;
}
} // namespace

void UIFader::Reflect(engine::TypeBuilder<UIFader>& t)
{
    t.Field("img", &UIFader::img);
}

void UIFader::Fade(FADE direction, float duration, float startDelay)
{
    if (!img)
    {
        return;
    }
    if (direction == FADE::FadeIn)
    {
        Begin({1.0f, 0.0f, duration, startDelay, true});
    }
    else
    {
        Begin({0.0f, 1.0f, duration, startDelay, false});
    }
}

void UIFader::Begin(const PendingFade& fade)
{
    StopCoroutine(kFadeRoutineName);
    pending.reset();
    if (!gameObject()->activeInHierarchy())
    {
        pending = fade;
        return;
    }
    StartCoroutine(FadeRoutine(fade.from, fade.to, fade.duration, fade.startDelay, fade.disableOnFinish),
                   kFadeRoutineName);
}

void UIFader::OnEnable()
{
    if (pending)
    {
        // Copied because Begin resets pending before it reads its argument, so a reference into
        // pending would dangle.
        const PendingFade fade = *pending;
        Begin(fade);
    }
}

void UIFader::Clear()
{
    StopCoroutine(kFadeRoutineName);
    pending.reset();
    if (engine::Image* image = img.get())
    {
        image->SetEnabled(false);
    }
}

void UIFader::Cover()
{
    StopCoroutine(kFadeRoutineName);
    pending.reset();
    if (engine::Image* image = img.get())
    {
        image->SetEnabled(true);
        SetOpacity(*image, 1.0f);
    }
}

engine::Routine UIFader::FadeRoutine(float from, float to, float duration, float startDelay, bool disableOnFinish)
{
    co_await engine::WaitSeconds(startDelay);
    float t = 0.0f;
    if (engine::Image* image = img.get())
    {
        image->SetEnabled(true);
        SetOpacity(*image, from);
    }
    // A zero or negative duration would never bring t to 1 (or divide by zero): such a fade is instant.
    const bool isInstant = !(duration > 0.0f);
    while (t < 1.0f && !isInstant)
    {
        // Looked up again each frame, as the image may have gone while the routine was suspended.
        engine::Image* image = img.get();
        if (image == nullptr)
        {
            co_return;
        }
        SetOpacity(*image, from + (to - from) * t);
        // With a duration of 0.5 and frames of 0.1 s, t grows by 0.2 a frame, so a fade from 1 to
        // 0 shows about 1, 0.8, 0.6, 0.4 and 0.2; the end value is set after the loop.
        t += engine::Time::deltaTime() / duration;
        co_await engine::NextFrame{};
    }
    if (engine::Image* image = img.get())
    {
        SetOpacity(*image, to);
        image->SetEnabled(!disableOnFinish);
    }
}

} // namespace game
