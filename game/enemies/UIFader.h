#pragma once
// The full-screen image of the gameplay screen set that fades the view in (from black) and out (to black).
// Owned by the screen set (UIManager::UI_fader); the kill volume also fades through it. Fades run on game
// time, so a paused game holds a fade where it is.

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

#include <array>
#include <optional>
#include <utility>

namespace game
{

class UIFader : public engine::Behaviour
{
    INK_COMPONENT(UIFader)
public:
    enum class FADE
    {
        FadeIn = 0,
        FadeOut = 1,
    };

    /// The image covering the screen; its colour is kept and only its opacity changes.
    engine::Ref<engine::Image> img;

    /// FadeIn: opacity 1 -> 0 over duration seconds after startDelay seconds, then the image is switched
    /// off. FadeOut: 0 -> 1, leaving an opaque image on. Nothing without an image. A fade replaces one still
    /// under way, so two fades never fight over the image; one asked for while the fader's object is
    /// inactive starts when the object becomes active.
    void Fade(FADE direction, float duration, float startDelay);

    /// Stops a fade under way and switches the image off (nothing covers the view afterwards).
    void Clear();

    /// Stops a fade under way and leaves the image on and opaque, as the screen set starts.
    void Cover();

    /// The fade itself: waits startDelay, then moves the opacity from `from` to `to` a frame at a time.
    engine::Routine FadeRoutine(float from, float to, float duration, float startDelay, bool disableOnFinish);

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<UIFader>& t);

private:
    struct PendingFade
    {
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        float startDelay = 0.0f;
        bool disableOnFinish = false;
    };
    void Begin(const PendingFade& fade);

    /// A fade asked for while the fader's object was not up yet (the screen set hides its screens while it
    /// is still being woken, before its children are); it starts as soon as the object is.
    std::optional<PendingFade> pending;
};

} // namespace game

template <> struct engine::EnumNames<game::UIFader::FADE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::UIFader::FADE>, 2> names = {{
        {"FadeIn", game::UIFader::FADE::FadeIn},
        {"FadeOut", game::UIFader::FADE::FadeOut},
    }};
};
