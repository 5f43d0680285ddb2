#pragma once
// The controls page of the settings: which keyboard keys and controller buttons do what, read from the
// same mapping file the input layer uses (content/input.json), so the page can never disagree with play.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace engine
{
class Text;
}

namespace game
{

class ControlsPage : public engine::Behaviour
{
    INK_COMPONENT(ControlsPage)
public:
    /// One line per action: its name.
    engine::Ref<engine::Text> actionsText;
    /// The keys of each action, same lines.
    engine::Ref<engine::Text> keysText;
    /// The controller buttons of each action, same lines.
    engine::Ref<engine::Text> buttonsText;
    /// The mapping file, inside the content folder.
    std::string mappingFile = "input.json";

    struct Row
    {
        std::string action;
        std::string keys;    ///< "J" or "Left / A"; "-" when none
        std::string buttons; ///< "X"; "-" when none
    };
    /// The rows of a mapping document: actions in play order, then any others in file order.
    [[nodiscard]] static std::vector<Row> RowsOf(const engine::Json& mapping);

    /// Reads the file and fills the three columns; a missing or broken file shows one line saying so.
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<ControlsPage>& t);
};

} // namespace game
