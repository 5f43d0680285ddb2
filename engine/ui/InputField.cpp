/*
 * Keeps one line of text and mirrors it to a label and a placeholder. Typing, Backspace, a
 * cancelled edit and calls from code all funnel into Set, which cleans the text, stores it,
 * refreshes the label and then fires the event. Focus itself belongs to UiSystem: a click asks for
 * it, and BeginEdit must run before a cancelling EndEdit because it takes the snapshot that is put
 * back.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

namespace engine
{

INK_REGISTER_COMPONENT(InputField)

void InputField::Reflect(TypeBuilder<InputField>& t)
{
    t.Base<Selectable>();
    // The content key writes the private field directly and bypasses Set, so Awake has to clean
    // the result.
    t.Field("text", &InputField::value);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
}

namespace
{
/// Length of the UTF-8 sequence starting with this byte, or 0 when it cannot start one.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII; likewise F5
    // and above would lie past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        return 4;
    }
    return 0;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

/// Well-formed UTF-8 of a single line: invalid bytes, control characters and line breaks are dropped, and at
/// most `limit` characters kept (no limit when limit <= 0).
std::string CleanLine(std::string_view in, int limit)
{
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < in.size())
    {
        const auto lead = static_cast<unsigned char>(in[i]);
        const size_t length = SequenceLength(lead);
        // The size test comes before the loop so that a sequence cut off at the end of the input
        // is never read past its last byte.
        bool valid = length != 0 && i + length <= in.size();
        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = IsContinuation(static_cast<unsigned char>(in[i + k]));
        }
        if (valid && length == 3)
        {
            // Overlong forms and UTF-16 surrogates are not characters.
            const auto second = static_cast<unsigned char>(in[i + 1]);
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        }
        if (valid && length == 4)
        {
            const auto second = static_cast<unsigned char>(in[i + 1]);
            // F0 followed by a byte under 90 would be overlong, and F4 followed by 90 or more
            // would exceed U+10FFFF.
            valid = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!valid)
        {
            // Only one byte is skipped, so decoding picks up again at the next good character: C3
            // 41 loses the C3 and keeps the "A".
            ++i;
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control)
        {
            // Dropped characters do not use up the limit: "a", a line break, then "bcd" with limit
            // 3 gives "abc".
            if (limit > 0 && count >= limit)
            {
                break;
            }
            out.append(in.substr(i, length));
            ++count;
        }
        i += length;
    }
    return out;
}
} // namespace

// Counts the bytes that are not continuations, so C3 A9 counts as one. It does not validate, so
// stray lead bytes in malformed input are counted too.
int InputField::CharacterCount(std::string_view utf8)
{
    int count = 0;
    for (char c : utf8)
    {
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return count;
}

void InputField::Awake()
{
    Selectable::Awake();
    value = CleanLine(value, characterLimit);
    UpdateLabel();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    // A field that disappears while focused just lets go: hiding a panel is not an edit.
    if (Engine::Exists())
    {
        if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>(); ui != nullptr && ui->focusedField() == this)
        {
            ui->ClearFocus(false);
        }
    }
}

bool InputField::isFocused() const
{
    if (!Engine::Exists())
    {
        return false;
    }
    const UiSystem* ui = Engine::Get().GetSystem<UiSystem>();
    return ui != nullptr && ui->focusedField() == this;
}

// The comparison uses the cleaned text, so typing "d" into a full "abc" with limit 3 changes
// nothing and fires nothing. newText may be a view into value, as in Backspace; that works because
// the cleaned copy is built before value is replaced. Value and label are updated before the
// event, so listeners see the new state.
void InputField::Set(std::string_view newText, bool notify)
{
    std::string cleaned = CleanLine(newText, characterLimit);
    if (cleaned == value)
    {
        return;
    }
    value = std::move(cleaned);
    UpdateLabel();
    if (notify)
    {
        onValueChanged.Invoke(*this, value);
    }
}

void InputField::SetText(std::string_view newText)
{
    Set(newText, true);
}

void InputField::SetTextWithoutNotify(std::string_view newText)
{
    Set(newText, false);
}

void InputField::BeginEdit()
{
    textAtFocus = value;
}

void InputField::AppendText(std::string_view utf8)
{
    if (!IsInteractable())
    {
        return;
    }
    // Each character must arrive whole in one call, since Set would drop the halves of a split
    // sequence separately.
    Set(value + std::string(utf8), true);
}

void InputField::Backspace()
{
    if (!IsInteractable() || value.empty())
    {
        return;
    }
    // Steps back over continuation bytes to the lead byte of the last character: for 61 C3 A9, cut
    // goes from 2 to 1 and "a" remains.
    size_t cut = value.size() - 1;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(value[cut])))
    {
        --cut;
    }
    Set(std::string_view(value).substr(0, cut), true);
}

void InputField::EndEdit(bool cancel)
{
    if (cancel)
    {
        // Restoring goes through Set, so onValueChanged fires before onEndEdit if the text had
        // been altered.
        Set(textAtFocus, true);
    }
    onEndEdit.Invoke(*this, value);
}

void InputField::UpdateLabel()
{
    if (Text* label = textComponent.get())
    {
        label->text = value;
    }
    if (Graphic* hint = placeholder.get())
    {
        hint->crossFadeAlpha = value.empty() ? 1.0f : 0.0f;
    }
}

void InputField::OnPointerClick(const PointerEventData& data)
{
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable() || !Engine::Exists())
    {
        return;
    }
    if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>())
    {
        ui->Focus(this);
    }
}

} // namespace engine
