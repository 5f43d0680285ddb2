/*
 * Types a text into a label from a coroutine, one UTF-8 character per pause. StartTexting cancels
 * running coroutines, empties the label, keeps the text in myText and starts TypeText. Update
 * compares the label with myText each frame, and once they match it starts the delayed switch-off.
 */
#include "game/menus/TextTyper.h"

#include <string_view>
#include <vector>

namespace game
{

INK_REGISTER_COMPONENT(TextTyper)

namespace
{
constexpr const char* kSwitchOffRoutine = "SwitchOffLater";

/// The text cut into characters: whole UTF-8 sequences, so a label never shows half of one.
std::vector<std::string> SplitCharacters(std::string_view text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if ((lead & 0xE0u) == 0xC0u)
        {
            length = 2;
        }
        else if ((lead & 0xF0u) == 0xE0u)
        {
            length = 3;
        }
        else if ((lead & 0xF8u) == 0xF0u)
        {
            length = 4;
        }
        // Continuation bytes only: a broken sequence ends at the next lead byte.
        std::size_t end = i + 1;
        // A stray continuation byte has length 1 and stands alone. For the bytes C3 41 the lead
        // asks for two, but 41 is no continuation, so C3 is cut alone and 41 starts the next
        // piece.
        while (end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        {
            ++end;
        }
        // Every byte lands in exactly one piece, so the typed label ends up equal to myText, which
        // Update waits for.
        characters.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return characters;
}
} // namespace

void TextTyper::Reflect(engine::TypeBuilder<TextTyper>& t)
{
    t.Field("textt", &TextTyper::textt);
    t.Field("letterPause", &TextTyper::letterPause);
    t.Field("audioSource", &TextTyper::audioSource);
    t.Field("typingSound", &TextTyper::typingSound);
    t.Field("myText", &TextTyper::myText);
    t.Operation("StartTexting", static_cast<void (TextTyper::*)(const std::string&)>(&TextTyper::StartTexting));
    t.Operation("Stop", &TextTyper::Stop);
}

void TextTyper::StartTexting(const std::string& s)
{
    StartTexting(s, kDefaultStartDelay);
}

void TextTyper::StartTexting(const std::string& s, float startDelay)
{
    // This also drops a pending switch-off, which would otherwise disable the typer in the middle
    // of the new text.
    StopAllCoroutines();
    if (engine::Text* label = textt.get())
    {
        label->text.clear();
    }
    // Set before the coroutine starts, since TypeText reads the member after its delay and must
    // not depend on the caller's string.
    myText = s;
    StartCoroutine(TypeText(startDelay));
}

void TextTyper::Stop()
{
    StopAllCoroutines();
}

void TextTyper::Update()
{
    const engine::Text* label = textt.get();
    // Without the name check, each frame after the match would start another switch-off. An empty
    // text matches at once, even during the start delay.
    if (label != nullptr && label->text == myText && !IsCoroutineRunning(kSwitchOffRoutine))
    {
        StartCoroutine(SwitchOffLater(), kSwitchOffRoutine);
    }
}

engine::Routine TextTyper::TypeText(float startDelay)
{
    co_await engine::WaitSeconds(startDelay);
    for (const std::string& character : SplitCharacters(myText))
    {
        // Fetched again for each character, because the label may have gone during the pause.
        engine::Text* label = textt.get();
        if (label == nullptr)
        {
            co_return;
        }
        label->text += character;
        if (engine::AudioSource* source = audioSource.get(); source != nullptr && typingSound != nullptr)
        {
            source->PlayOneShot(typingSound);
        }
        co_await engine::WaitSeconds(letterPause);
    }
}

engine::Routine TextTyper::SwitchOffLater()
{
    co_await engine::WaitSeconds(kSwitchOffDelay);
    SetEnabled(false);
}

} // namespace game
