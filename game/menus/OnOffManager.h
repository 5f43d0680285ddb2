#pragma once
// Button helper that shows or hides a panel given as the button's argument, with the screen's click.

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class OnOffManager : public engine::Behaviour
{
    INK_COMPONENT(OnOffManager)
public:
    /// Plays the click.
    engine::Ref<engine::AudioSource> buttonAudioSource;

    /// Click, then show g (a missing g is skipped).
    void SetActive(engine::GameObject* g);
    /// Click, then hide g.
    void SetFasle(engine::GameObject* g);

    static void Reflect(engine::TypeBuilder<OnOffManager>& t);

private:
    void Click();
};

} // namespace game
