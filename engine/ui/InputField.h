#pragma once
// A one-line text field. A click focuses it; while focused, typed text is appended and Backspace removes the
// last character (a whole UTF-8 sequence); Enter or a press anywhere else ends the edit and fires onEndEdit,
// Escape puts back the text it had when focus came and ends the edit too. characterLimit counts characters,
// not bytes. The label shows the text; the placeholder shows while it is empty.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace engine
{

class InputField : public Selectable
{
    INK_COMPONENT(InputField)
public:
    /// The label that shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty (a hint such as "Enter your name").
    Ref<Graphic> placeholder;
    /// Most characters the field holds; 0 for no limit.
    int characterLimit = 0;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    [[nodiscard]] const std::string& text() const { return value; }
    /// Sets the text (line breaks and invalid UTF-8 dropped, cut to characterLimit), firing onValueChanged
    /// when it changed.
    void SetText(std::string_view newText);
    void SetTextWithoutNotify(std::string_view newText);
    [[nodiscard]] bool isFocused() const;

    // Called by the UI while the field is focused.
    void BeginEdit();
    void AppendText(std::string_view utf8);
    void Backspace();
    /// Ends the edit and fires onEndEdit; cancel puts the text from BeginEdit back first.
    void EndEdit(bool cancel);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    static void Reflect(TypeBuilder<InputField>& t);

    /// Characters (code points) in a UTF-8 string.
    [[nodiscard]] static int CharacterCount(std::string_view utf8);

private:
    void Set(std::string_view newText, bool notify);
    void UpdateLabel();

    std::string value;
    std::string textAtFocus;
};

} // namespace engine
