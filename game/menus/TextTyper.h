#pragma once
// A label that types its text one character at a time with a click per character: prompts, showcase guides
// and level objectives. Once the label shows the whole text the typer switches itself off a second later.
// A new text always replaces the one being typed (or waiting to start), so a label never shows two texts
// interleaved.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace game
{

class TextTyper : public engine::Behaviour
{
    INK_COMPONENT(TextTyper)
public:
    /// Seconds (game time) the plain StartTexting waits before the first character.
    static constexpr float kDefaultStartDelay = 0.5f;
    /// Seconds the typer stays on after its label shows the whole text.
    static constexpr float kSwitchOffDelay = 1.0f;

    engine::Ref<engine::Text> textt;
    float letterPause = 0.2f; ///< seconds between characters
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClip* typingSound = nullptr; ///< played once per character; owned by the engine's clip store
    std::string myText;

    /// Types s after kDefaultStartDelay seconds.
    void StartTexting(const std::string& s);
    /// Clears the label and types s after startDelay seconds, replacing whatever was being typed.
    void StartTexting(const std::string& s, float startDelay);
    /// Ends the typing, a start still waiting for its delay, and a pending switch-off. The label keeps
    /// what it shows.
    void Stop();

    void Update() override;

    static void Reflect(engine::TypeBuilder<TextTyper>& t);

private:
    engine::Routine TypeText(float startDelay);
    engine::Routine SwitchOffLater();
};

} // namespace game
