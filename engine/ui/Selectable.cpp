/*
 * Turns pointer events into a widget state, and that state into a colour on the target graphic.
 * The pointer hooks keep two lists of pointer ids, those pressing and those hovering; CurrentState
 * works the state out from them on demand, once IsInteractable has ruled out a locked widget.
 * ApplyTint then writes the matching colour, so a change shows at its next call. Enabling and
 * disabling both empty the lists.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(Selectable)

void Selectable::Reflect(TypeBuilder<Selectable>& t)
{
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("highlightedColor", &Selectable::highlightedColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("onHighlight", &Selectable::onHighlight);
}

namespace
{
void AddOnce(std::vector<int>& ids, int id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
    {
        ids.push_back(id);
    }
}
void Remove(std::vector<int>& ids, int id)
{
    std::erase(ids, id);
}
} // namespace

void Selectable::Awake()
{
    RectTransform::Ensure(*gameObject());
    if (!targetGraphic)
    {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable()
{
    pressingPointers.clear();
    hoveringPointers.clear();
}

void Selectable::OnDisable()
{
    pressingPointers.clear();
    hoveringPointers.clear();
    // A switched-off widget no longer drives its graphic.
    if (Graphic* graphic = targetGraphic.get())
    {
        graphic->tint = Color();
    }
}

bool Selectable::IsInteractable() const
{
    if (!interactable || !isActiveAndEnabled())
    {
        return false;
    }
    // The walk starts at the widget's own object and goes up through its parents. A disabled group
    // is passed over. ignoreParentGroups is read after the group's own interactable, so such a
    // group can still lock the widget while it shields it from the groups above.
    for (const Transform* t = transform(); t != nullptr; t = t->parent())
    {
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>(); group != nullptr && group->enabled())
        {
            if (!group->interactable)
            {
                return false;
            }
            if (group->ignoreParentGroups)
            {
                break;
            }
        }
    }
    return true;
}

Selectable::State Selectable::CurrentState() const
{
    if (!IsInteractable())
    {
        return State::Disabled;
    }
    // With pointer 0 pressing but slid off and pointer 1 hovering, the lists are {0} and {1}: no
    // id is in both, so the state is Highlighted.
    if (!hoveringPointers.empty())
    {
        // Pressed only while a pressing pointer is still over the widget: sliding off shows it let go.
        for (int id : pressingPointers)
        {
            if (std::find(hoveringPointers.begin(), hoveringPointers.end(), id) != hoveringPointers.end())
            {
                return State::Pressed;
            }
        }
        return State::Highlighted;
    }
    return State::Normal;
}

void Selectable::ApplyTint(bool groupsAllow)
{
    if (!targetGraphic)
    {
        // Code may add the widget before its graphic.
        targetGraphic = GetComponent<Graphic>();
    }
    Graphic* graphic = targetGraphic.get();
    if (graphic == nullptr)
    {
        return;
    }
    if (transition != SelectableTransition::ColorTint)
    {
        // Reset on each call, so a colour left from an earlier ColorTint does not stay on the
        // graphic.
        graphic->tint = Color();
        return;
    }
    const State state = groupsAllow ? CurrentState() : State::Disabled;
    switch (state)
    {
    case State::Normal:
        graphic->tint = normalColor;
        break;
    case State::Highlighted:
        graphic->tint = highlightedColor;
        break;
    case State::Pressed:
        graphic->tint = pressedColor;
        break;
    case State::Disabled:
        graphic->tint = disabledColor;
        break;
    }
}

void Selectable::OnPointerDown(const PointerEventData& data)
{
    if (IsInteractable())
    {
        AddOnce(pressingPointers, data.pointerId);
    }
}

void Selectable::OnPointerUp(const PointerEventData& data)
{
    // Unlike the press, this does not ask IsInteractable: a widget locked while held must still
    // drop the id, or it would show Pressed once unlocked with that pointer over it.
    Remove(pressingPointers, data.pointerId);
}

void Selectable::OnPointerEnter(const PointerEventData& data)
{
    // Read before the id is added; afterwards the list is never empty and onHighlight would not
    // fire.
    const bool wasOver = !hoveringPointers.empty();
    AddOnce(hoveringPointers, data.pointerId);
    if (!wasOver)
    {
        Highlight();
    }
}

void Selectable::Highlight()
{
    onHighlight.Invoke(*this);
}

void Selectable::OnPointerExit(const PointerEventData& data)
{
    Remove(hoveringPointers, data.pointerId);
}

} // namespace engine
