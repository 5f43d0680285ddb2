// The menus' keyboard and gamepad focus: arrows, a d-pad or a stick step a visible focus between the
// widgets a player could press on the front panel, Submit presses the focused one and Back presses the
// front panel's back button. Only canvases that ask for it (Canvas::keyboardNavigation) take part, so a
// level's on-screen controls never grab the keys the fighter is steered with.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <limits>

namespace engine
{
namespace
{
/// Screen pixels of the focus frame drawn round the focused widget.
constexpr float kFrameThickness = 5.0f;
constexpr float kFrameGap = 4.0f;
/// How much a sideways offset counts against a widget, against the distance along the move: rows and
/// columns win over diagonals.
constexpr float kSidewaysWeight = 2.5f;

Vector2 CentreOf(const Selectable& widget)
{
    const auto* rect = widget.gameObject()->GetComponent<RectTransform>();
    if (rect == nullptr)
    {
        return Vector2(0.0f);
    }
    // UI space: the space pointers are hit-tested in (Y up).
    const RectTransform::Layout layout = rect->ComputeLayout();
    return (layout.min + layout.max) * 0.5f;
}

bool IsUnder(const GameObject* hit, const GameObject* widget)
{
    for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
    {
        if (t->gameObject() == widget)
        {
            return true;
        }
    }
    return false;
}

bool WantsNavigation(const GameObject& go)
{
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent())
    {
        if (const auto* canvas = t->gameObject()->GetComponent<Canvas>())
        {
            if (canvas->keyboardNavigation)
            {
                return true;
            }
        }
    }
    return false;
}

void PressWidget(Selectable& widget)
{
    PointerEventData click;
    click.button = PointerEventData::InputButton::Left;
    for (Selectable* part : widget.gameObject()->GetComponents<Selectable>())
    {
        part->OnPointerClick(click);
    }
}
} // namespace

void UiSystem::QueueNavigation(UiNav move)
{
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Navigation;
    e.nav = move;
    queue.push_back(std::move(e));
}

Selectable* UiSystem::focusedWidget() const
{
    Selectable* widget = focusWidget.get();
    if (widget == nullptr)
    {
        return nullptr;
    }
    for (Selectable* candidate : FocusCandidates())
    {
        if (candidate == widget)
        {
            return widget;
        }
    }
    return nullptr; // hidden, locked or covered since it took the focus
}

std::vector<Selectable*> UiSystem::FocusCandidates() const
{
    // A widget is on the front panel when nothing covers its centre: a dialog shown on top hides the
    // panel behind it from the focus as it does from a finger.
    std::vector<Selectable*> candidates;
    for (Selectable* widget : FindObjectsOfType<Selectable>())
    {
        if (!widget->enabled() || !widget->IsInteractable() || !WantsNavigation(*widget->gameObject()))
        {
            continue;
        }
        if (IsUnder(Raycast(CentreOf(*widget)), widget->gameObject()))
        {
            candidates.push_back(widget);
        }
    }
    return candidates;
}

void UiSystem::HandleNavigation(UiNav move)
{
    if (focused.get() != nullptr)
    {
        return; // typing: the keys belong to the text field
    }
    const std::vector<Selectable*> candidates = FocusCandidates();
    if (move == UiNav::Back)
    {
        // The topmost back button of the front panel: later in drawing order is nearer the player.
        Button* back = nullptr;
        for (Selectable* widget : candidates)
        {
            if (auto* button = dynamic_cast<Button*>(widget); button != nullptr && button->isCancel)
            {
                back = button;
            }
        }
        if (back != nullptr)
        {
            PressWidget(*back);
        }
        return;
    }
    Selectable* current = focusedWidget();
    if (current == nullptr || !isFocusShown)
    {
        // The first key shows the focus on the front panel's first widget; it presses nothing yet.
        if (current == nullptr && !candidates.empty())
        {
            focusWidget = candidates.front();
        }
        isFocusShown = focusWidget.get() != nullptr;
        if (Selectable* shown = focusedWidget())
        {
            shown->Highlight();
        }
        return;
    }
    if (move == UiNav::Submit)
    {
        PressWidget(*current);
        return;
    }
    const Vector2 direction = move == UiNav::Up     ? Vector2(0.0f, 1.0f)
                              : move == UiNav::Down ? Vector2(0.0f, -1.0f)
                              : move == UiNav::Left ? Vector2(-1.0f, 0.0f)
                                                    : Vector2(1.0f, 0.0f);
    const Vector2 from = CentreOf(*current);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* widget : candidates)
    {
        const Vector2 offset = CentreOf(*widget) - from;
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (widget == current || along <= 0.5f)
        {
            continue;
        }
        const float sideways = std::fabs(offset.x * direction.y - offset.y * direction.x);
        const float score = along + sideways * kSidewaysWeight;
        if (score < bestScore)
        {
            bestScore = score;
            best = widget;
        }
    }
    if (best != nullptr)
    {
        focusWidget = best;
        best->Highlight();
    }
}

void UiSystem::SetFocusedWidget(Selectable* widget)
{
    const bool moved = focusWidget.get() != widget;
    focusWidget = widget;
    isFocusShown = widget != nullptr;
    if (moved && widget != nullptr)
    {
        widget->Highlight();
    }
}

void UiSystem::AppendFocusHighlight(std::vector<UiDrawCommand>& out) const
{
    Selectable* widget = isFocusShown ? focusedWidget() : nullptr;
    const auto* rect = widget != nullptr ? widget->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr)
    {
        return;
    }
    const UIRect box = rect->ScreenRect();
    const float outer = kFrameGap + kFrameThickness;
    const UIRect sides[] = {
        {box.x - outer, box.y - outer, box.width + 2.0f * outer, kFrameThickness},
        {box.x - outer, box.y + box.height + kFrameGap, box.width + 2.0f * outer, kFrameThickness},
        {box.x - outer, box.y - kFrameGap, kFrameThickness, box.height + 2.0f * kFrameGap},
        {box.x + box.width + kFrameGap, box.y - kFrameGap, kFrameThickness, box.height + 2.0f * kFrameGap},
    };
    for (const UIRect& side : sides)
    {
        UiDrawCommand frame;
        frame.kind = UiDrawCommand::Kind::Quad;
        frame.rect = side;
        frame.colour = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
        out.push_back(frame);
    }
}

} // namespace engine
