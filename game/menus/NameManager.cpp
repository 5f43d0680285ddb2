/*
 * Each enabling resets the dialog and schedules two delayed steps, the prompt first and the input
 * controls after it. SetName then takes over: it passes the field's text through CleanName and
 * either shows the "required" notice and leaves the panel open, or stores the name, hides the
 * panel and refreshes the top bars. Invoke refers to its methods by string, and Reflect registers
 * them under those same strings, so the two must change together.
 */
#include "game/menus/NameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/fighters/Haptics.h"
#include "game/menus/TextTyper.h"
#include "game/menus/TopBarScript.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}

/// Bytes of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 1;
    }
    // The high bits of the lead byte give the length: 0xC3 & 0xE0 is 0xC0, so 0xC3 starts a
    // two-byte character.
    if ((lead & 0xE0) == 0xC0)
    {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        return 4;
    }
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 upwards end here.
    return 0;
}
} // namespace

void NameManager::OnEnable()
{
    Initialization();
}

void NameManager::Initialization()
{
    if (TextTyper* prompt = nameText.get())
    {
        prompt->gameObject()->SetActive(true);
        if (prompt->textt)
        {
            // Emptied now so that an earlier prompt does not stay visible until the typing starts.
            prompt->textt->text.clear();
        }
    }
    if (engine::GameObject* holder = placeholderText.get())
    {
        if (auto* label = holder->GetComponent<engine::Text>())
        {
            // The stored name goes into the placeholder label only. SetName reads the input field,
            // so this text does not count as typed.
            label->text = PPM::GetPlayerName();
        }
    }
    SetShown(nameInput.get(), false);
    SetShown(okButton.get(), false);
    SetShown(required.get(), false);
    Invoke("EnterNameMethod", kPromptDelay);
    Invoke("ActiveButtons", kButtonsDelay);
}

void NameManager::EnterNameMethod()
{
    if (TextTyper* prompt = nameText.get())
    {
        prompt->StartTexting(kPrompt);
    }
}

void NameManager::ActiveButtons()
{
    SetShown(nameInput.get(), true);
    SetShown(okButton.get(), true);
}

std::string NameManager::CleanName(std::string_view typed)
{
    std::string out;
    int characters = 0;
    // The limit counts characters, not bytes: twenty two-byte letters fill it with 40 bytes, and
    // the cut never falls inside a sequence.
    for (std::size_t i = 0; i < typed.size() && characters < kMaxNameCharacters;)
    {
        const auto lead = static_cast<unsigned char>(typed[i]);
        const std::size_t length = SequenceLength(lead);
        // A sequence cut off by the end of the text is dropped byte by byte. This test also
        // guarantees that typed[i + 1] exists when the lead is 0xC2 below.
        if (length == 0 || i + length > typed.size())
        {
            ++i; // a stray byte is not part of any character
            continue;
        }
        // Covers the ASCII controls, DEL, and U+0080 to U+009F, which UTF-8 writes as 0xC2
        // followed by 0x80 to 0x9F. So C2 85 is dropped and C2 A9 is kept.
        const bool isControl =
            lead < 0x20 || lead == 0x7F || (lead == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0);
        if (!isControl)
        {
            out.append(typed.substr(i, length));
            ++characters;
        }
        // Control characters are stepped over without being counted, so they use up none of the
        // limit.
        i += length;
    }
    return out;
}

void NameManager::SetName()
{
    if (engine::AudioSource* source = buttonAudioSource.get())
    {
        source->Play();
    }
    const engine::GameObject* holder = nameInput.get();
    // A missing input object or field gives an empty string and is refused like an empty entry.
    const engine::InputField* field = holder != nullptr ? holder->GetComponent<engine::InputField>() : nullptr;
    const std::string typed = CleanName(field != nullptr ? field->text() : std::string());
    if (typed.empty())
    {
        Haptics::Vibrate(); // honours the vibration switch of the settings
        SetShown(required.get(), true);
        return;
    }
    name = typed;
    PPM::SetPlayerName(name);
    PPM::SetIsPlayerNameSet(PPM::FlagSet);
    SetShown(namePanel.get(), false);
    SetShown(required.get(), false);
    for (TopBarScript* bar : engine::FindObjectsOfType<TopBarScript>(true))
    {
        bar->Initialization();
    }
}

void NameManager::Reflect(engine::TypeBuilder<NameManager>& t)
{
    using N = NameManager;
    t.Field("namePanel", &N::namePanel)
        .Field("nameText", &N::nameText)
        .Field("nameInput", &N::nameInput)
        .Field("okButton", &N::okButton)
        .Field("placeholderText", &N::placeholderText)
        .Field("required", &N::required)
        .Field("name", &N::name)
        .Field("buttonAudioSource", &N::buttonAudioSource);
    t.Operation("Initialization", &N::Initialization)
        .Operation("EnterNameMethod", &N::EnterNameMethod)
        .Operation("ActiveButtons", &N::ActiveButtons)
        .Operation("SetName", &N::SetName);
}

INK_REGISTER_COMPONENT(NameManager)

} // namespace game
