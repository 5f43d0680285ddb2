/*
 * Shows a message dialog and, on dismissal, closes it together with panels that callers attached.
 * The two-argument ShowInformation overloads go through the one-argument one, then register a
 * single panel or a list. The two registrations are independent, so HideDialoges handles both and
 * then forgets them.
 */
#include "game/menus/InfoDialoge.h"

#include "engine/core/GameObject.h"

namespace game
{

INK_REGISTER_COMPONENT(InfoDialoge)

namespace
{
void SetShown(engine::GameObject* object, bool shown)
{
    if (object != nullptr)
    {
        object->SetActive(shown);
    }
}
} // namespace

void InfoDialoge::Reflect(engine::TypeBuilder<InfoDialoge>& t)
{
    t.Field("infoText", &InfoDialoge::infoText);
    t.Field("infoDialogeMenu", &InfoDialoge::infoDialogeMenu);
    t.Field("extraDialogeToHide", &InfoDialoge::extraDialogeToHide);
    // ShowInformation is overloaded, so the cast names the one-argument version to register.
    t.Operation("ShowInformation",
                static_cast<void (InfoDialoge::*)(const std::string&)>(&InfoDialoge::ShowInformation));
    t.Operation("HideDialoges", &InfoDialoge::HideDialoges);
}

void InfoDialoge::ShowInformation(const std::string& msg)
{
    if (engine::Text* label = infoText.get())
    {
        label->text = msg;
    }
    SetShown(infoDialogeMenu.get(), true);
}

void InfoDialoge::ShowInformation(const std::string& msg, engine::GameObject* extraObj)
{
    ShowInformation(msg);
    extraDialogeToHide = extraObj;
}

void InfoDialoge::ShowInformation(const std::string& msg, PanelList* extraObjs)
{
    ShowInformation(msg);
    // Only the pointer is kept: panels the caller adds to the list before the dismissal are closed
    // too, and a null replaces an earlier list.
    extraDialogesToHide = extraObjs;
}

void InfoDialoge::HideDialoges()
{
    SetShown(infoDialogeMenu.get(), false);
    SetShown(extraDialogeToHide.get(), false);
    if (extraDialogesToHide != nullptr)
    {
        for (const engine::Ref<engine::GameObject>& panel : *extraDialogesToHide)
        {
            SetShown(panel.get(), false);
        }
        extraDialogesToHide->clear();
    }
    extraDialogeToHide.reset();
    // The emptied list is let go as well: holding the caller's list past its use would only risk
    // outliving it.
    extraDialogesToHide = nullptr;
}

} // namespace game
