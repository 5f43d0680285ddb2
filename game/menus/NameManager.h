#pragma once
// Drives the name dialog: the prompt types itself, the field and the confirm button appear two seconds
// later, and a confirmed name is stored and shown on every top bar at once. A name is plain text of at most
// kMaxNameCharacters UTF-8 characters without control characters; only the empty string is refused.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <string_view>

namespace engine
{
class AudioSource;
}

namespace game
{

class TextTyper;

class NameManager : public engine::Behaviour
{
    INK_COMPONENT(NameManager)
public:
    static constexpr int kMaxNameCharacters = 20;
    static constexpr const char* kPrompt = "Enter your name......!";
    static constexpr float kPromptDelay = 0.1f;  ///< seconds before the prompt starts typing
    static constexpr float kButtonsDelay = 2.0f; ///< seconds before the field and button appear

    engine::Ref<engine::GameObject> namePanel;
    engine::Ref<TextTyper> nameText;
    /// Holds the one-line text field.
    engine::Ref<engine::GameObject> nameInput;
    engine::Ref<engine::GameObject> okButton;
    /// Holds the field's placeholder label.
    engine::Ref<engine::GameObject> placeholderText;
    engine::Ref<engine::GameObject> required;
    /// The last name accepted.
    std::string name;
    engine::Ref<engine::AudioSource> buttonAudioSource;

    void OnEnable() override;
    void Initialization();
    void EnterNameMethod();
    void ActiveButtons();
    /// The confirm button.
    void SetName();

    /// The typed text as a name: control characters dropped, cut to kMaxNameCharacters characters.
    [[nodiscard]] static std::string CleanName(std::string_view typed);

    static void Reflect(engine::TypeBuilder<NameManager>& t);
};

} // namespace game
