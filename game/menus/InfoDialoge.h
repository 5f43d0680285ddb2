#pragma once
// The one-button information dialog every screen shows its messages in. Dismissing it can also close the
// panels the message was about (a failed video offer, the screens a skipped level leaves behind). One lives
// on each screen that needs it; callers hold it by reference.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game
{

class InfoDialoge : public engine::Behaviour
{
    INK_COMPONENT(InfoDialoge)
public:
    using PanelList = std::vector<engine::Ref<engine::GameObject>>;

    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::GameObject> infoDialogeMenu;
    /// One more panel to close with the dialog, or none.
    engine::Ref<engine::GameObject> extraDialogeToHide;
    /// The caller's own list of panels to close with the dialog, held (not copied) until the next
    /// HideDialoges, which empties it; none when null. Runtime state, not set in content files.
    PanelList* extraDialogesToHide = nullptr;

    /// Shows msg in the dialog. Extra panels registered earlier stay registered.
    void ShowInformation(const std::string& msg);
    /// Shows msg; extraObj closes with the dialog.
    void ShowInformation(const std::string& msg, engine::GameObject* extraObj);
    /// Shows msg; every panel of the caller's list closes with the dialog. The caller keeps the list alive
    /// until the dialog is dismissed (or gone); the dismissal empties it.
    void ShowInformation(const std::string& msg, PanelList* extraObjs);
    /// The dialog's button: closes the dialog and its extra panels, then forgets them.
    void HideDialoges();

    static void Reflect(engine::TypeBuilder<InfoDialoge>& t);
};

} // namespace game
