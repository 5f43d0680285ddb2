/*
 * Turns queued input into calls on components. OnInput takes the whole queue and handles it in
 * arrival order: text and editing keys go to the focused field, menu moves to HandleNavigation,
 * and pointer samples through HandlePointer to the method for their phase. Those methods hit-test
 * with Raycast, pick a receiving object with FindHandler and call its hooks through Deliver.
 * PointerState carries the press, drag and hover targets from one sample to the next.
 */
#include "engine/ui/UiSystem.h"

#include "engine/ui/DragAxes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/InputField.h"

#include <algorithm>
#include <exception>

namespace engine
{

INK_REGISTER_SYSTEM(UiSystem, 300);

namespace
{
enum class Hook
{
    Down,
    Up,
    Click,
    Drag,
    Enter,
    Exit,
};

bool Handles(const Component& c, Hook hook)
{
    const TypeInfo& info = c.Type();
    switch (hook)
    {
    case Hook::Down:
        return info.hasPointerDown;
    case Hook::Up:
        return info.hasPointerUp;
    case Hook::Click:
        return info.hasPointerClick;
    case Hook::Drag:
        return info.hasDrag;
    case Hook::Enter:
        return info.hasPointerEnter;
    case Hook::Exit:
        return info.hasPointerExit;
    }
    return false;
}

bool HasHandler(const GameObject& go, Hook hook)
{
    for (const auto& c : go.Components())
    {
        if (!c->IsDestroyPending() && c->isActiveAndEnabled() && Handles(*c, hook))
        {
            return true;
        }
    }
    return false;
}

/// The nearest object from `from` up its parents with a component that takes this hook: a press on a
/// button's label reaches the button.
GameObject* FindHandler(GameObject* from, Hook hook)
{
    for (GameObject* go = from; go != nullptr;
         go = go->transform().parent() != nullptr ? go->transform().parent()->gameObject() : nullptr)
    {
        if (HasHandler(*go, hook))
        {
            return go;
        }
    }
    return nullptr;
}

// Receivers are gathered before the first call because a hook may add or remove components, which
// would upset a loop over Components(). Each is checked again just before its turn, so one that an
// earlier hook disabled gets nothing.
void Deliver(GameObject* go, Hook hook, const PointerEventData& data)
{
    if (go == nullptr || !go->activeInHierarchy() || go->IsDestroyPending())
    {
        return;
    }
    std::vector<Ref<Component>> receivers;
    for (const auto& c : go->Components())
    {
        if (!c->IsDestroyPending() && c->isActiveAndEnabled() && Handles(*c, hook))
        {
            receivers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& r : receivers)
    {
        Component* c = r.get();
        if (c == nullptr || !c->isActiveAndEnabled())
        {
            continue;
        }
        // A std::exception from one component is logged and the loop goes on, so the remaining
        // receivers still get the event.
        try
        {
            switch (hook)
            {
            case Hook::Down:
                c->OnPointerDown(data);
                break;
            case Hook::Up:
                c->OnPointerUp(data);
                break;
            case Hook::Click:
                c->OnPointerClick(data);
                break;
            case Hook::Drag:
                c->OnDrag(data);
                break;
            case Hook::Enter:
                c->OnPointerEnter(data);
                break;
            case Hook::Exit:
                c->OnPointerExit(data);
                break;
            }
        }
        catch (const std::exception& e)
        {
            Log::Error("ui", c->Type().name + " on " + go->Path() + " failed in a pointer hook: " + e.what());
        }
    }
}

std::vector<Ref<GameObject>> ChainFrom(GameObject* hit)
{
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
    {
        chain.emplace_back(t->gameObject());
    }
    return chain;
}

bool IsTouch(int pointerId)
{
    // The mouse is pointer -1 and stays on the screen between presses; fingers come and go.
    return pointerId >= 0;
}
} // namespace

void UiSystem::QueuePointer(const PointerInput& input)
{
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Pointer;
    e.pointer = input;
    queue.push_back(std::move(e));
}

void UiSystem::QueueText(std::string utf8)
{
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Text;
    e.text = std::move(utf8);
    queue.push_back(std::move(e));
}

void UiSystem::QueueKey(UiKey key)
{
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Key;
    e.key = key;
    queue.push_back(std::move(e));
}

void UiSystem::OnInput()
{
    // Events queued by the handlers themselves wait for the next frame.
    std::vector<QueuedEvent> events = std::move(queue);
    queue.clear();
    for (const QueuedEvent& e : events)
    {
        switch (e.kind)
        {
        case QueuedEvent::Kind::Pointer:
            HandlePointer(e.pointer);
            break;
        case QueuedEvent::Kind::Text:
            // The focus is read afresh for each event, so a change made earlier in the same batch
            // decides where this text goes. Without a focused field the text is dropped.
            if (InputField* field = focused.get())
            {
                field->AppendText(e.text);
            }
            break;
        case QueuedEvent::Kind::Key:
            HandleKey(e.key);
            break;
        case QueuedEvent::Kind::Navigation:
            HandleNavigation(e.nav);
            break;
        }
    }
    DragAxes::PublishFrame();
}

void UiSystem::HandleKey(UiKey key)
{
    InputField* field = focused.get();
    if (field == nullptr)
    {
        return;
    }
    switch (key)
    {
    case UiKey::Backspace:
        field->Backspace();
        break;
    case UiKey::Enter:
        ClearFocus(true);
        break;
    case UiKey::Escape:
        // The focus goes first, so EndEdit already runs with no field focused. It gets true here,
        // whereas Enter ends the edit through ClearFocus, which passes false.
        focused.reset();
        field->EndEdit(true);
        break;
    }
}

void UiSystem::Focus(InputField* field)
{
    if (focused.get() == field)
    {
        return;
    }
    ClearFocus(true);
    focused = field;
    if (field != nullptr)
    {
        field->BeginEdit();
    }
}

void UiSystem::ClearFocus(bool endEdit)
{
    InputField* field = focused.get();
    // Resetting before EndEdit means that a nested ClearFocus call finds no field and cannot end
    // the same edit twice.
    focused.reset();
    if (field != nullptr && endEdit)
    {
        field->EndEdit(false);
    }
}

// Copies the state as it stands, so callers update position, pressPosition and dragging first.
// PointerUp builds its event before clearing dragging, which lets the up and click hooks tell that
// a drag came before.
PointerEventData UiSystem::MakeEvent(int id, const PointerState& state, const Vector2& delta) const
{
    PointerEventData data;
    data.pointerId = id;
    data.position = state.position;
    data.delta = delta;
    data.pressPosition = state.pressPosition;
    data.button = PointerEventData::InputButton::Left;
    data.dragging = state.dragging;
    return data;
}

void UiSystem::HandlePointer(const PointerInput& input)
{
    const Vector2 at = ScreenPixelsToUi(input.position);
    // Has to be asked before operator[] below, which inserts a missing entry. A new pointer starts
    // at its own position: a first sample at UI point (300, 200) gives a delta of (0, 0), not
    // (300, 200).
    const bool known = pointers.contains(input.pointerId);
    PointerState& state = pointers[input.pointerId];
    if (!known)
    {
        state.position = at;
    }
    switch (input.phase)
    {
    case PointerInput::Phase::Down:
        PointerDown(input.pointerId, state, at);
        break;
    case PointerInput::Phase::Move:
        PointerMove(input.pointerId, state, at);
        break;
    case PointerInput::Phase::Up:
        PointerUp(input.pointerId, state, at);
        // Erased only after PointerUp, which works on a reference into the map. The mouse keeps
        // its entry, so its hover and last position survive the release.
        if (IsTouch(input.pointerId))
        {
            pointers.erase(input.pointerId);
        }
        break;
    }
}

// Only the difference between the two chains is reported. Going from a label to the bare part of
// its button turns label, button, panel into button, panel: the label gets an exit and the others
// nothing. Exits all go out before the first enter.
void UiSystem::UpdateHover(PointerState& state, GameObject* hit, const PointerEventData& data)
{
    const std::vector<Ref<GameObject>> chain = ChainFrom(hit);
    const auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go)
    { return std::any_of(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; }); };
    const std::vector<Ref<GameObject>> old = std::move(state.hovered);
    state.hovered = chain;
    for (const Ref<GameObject>& go : old)
    {
        if (go && !contains(chain, go.get()))
        {
            Deliver(go.get(), Hook::Exit, data);
        }
    }
    for (const Ref<GameObject>& go : chain)
    {
        if (go && !contains(old, go.get()))
        {
            Deliver(go.get(), Hook::Enter, data);
        }
    }
}

void UiSystem::PointerDown(int id, PointerState& state, const Vector2& at)
{
    isFocusShown = false; // a finger or the mouse takes over from the keys
    if (state.isDown)
    {
        // A press without its release (a lost sample): let the old press go without a click.
        const PointerEventData lost = MakeEvent(id, state, Vector2(0.0f));
        GameObject* old = state.press.get();
        state.isDown = false;
        state.press.reset();
        state.drag.reset();
        Deliver(old, Hook::Up, lost);
    }
    const Vector2 delta = at - state.position;
    state.position = at;
    state.pressPosition = at;
    state.dragging = false;
    GameObject* hit = Raycast(at);
    const PointerEventData data = MakeEvent(id, state, delta);
    UpdateHover(state, hit, data);

    GameObject* down = FindHandler(hit, Hook::Down);
    // An object that takes only clicks still becomes the press target, yet gets no down event,
    // since Deliver below is given `down`. When both exist the down handler wins, and PointerUp
    // then clicks only if that object is also the nearest click handler.
    GameObject* press = down != nullptr ? down : FindHandler(hit, Hook::Click);
    // A press outside the focused field ends its edit before the down hook runs, even a press on
    // empty space, where press is null.
    if (InputField* field = focused.get(); field != nullptr && press != field->gameObject())
    {
        ClearFocus(true);
    }
    state.isDown = true;
    state.press = press;
    state.drag = FindHandler(hit, Hook::Drag);
    Deliver(down, Hook::Down, data);
}

void UiSystem::PointerMove(int id, PointerState& state, const Vector2& at)
{
    const Vector2 delta = at - state.position;
    // Stored before FeedDragAxes runs, which subtracts delta from it to find the previous point.
    state.position = at;
    if (!IsTouch(id) || state.isDown)
    {
        UpdateHover(state, Raycast(at), MakeEvent(id, state, delta));
    }
    if (!state.isDown)
    {
        return;
    }
    if (!state.press && !state.drag)
    {
        FeedDragAxes(id, delta);
        return;
    }
    // Measured from the press point rather than the last sample, so slow movement adds up: steps
    // of 4 along one line give 4, 8 and 12, and the third starts the drag. The flag then stays set
    // for the rest of the press, even if the pointer comes back.
    if (!state.dragging && state.drag && glm::length(at - state.pressPosition) >= kDragThresholdPixels)
    {
        state.dragging = true;
    }
    if (!state.dragging || !state.drag)
    {
        return;
    }
    const PointerEventData data = MakeEvent(id, state, delta);
    GameObject* drag = state.drag.get();
    // When one object takes both, the press is kept, so a drag that ends over it can still click.
    if (GameObject* press = state.press.get(); press != nullptr && press != drag)
    {
        // Dragging something else (a panel behind a button) takes the press away: no click follows.
        state.press.reset();
        Deliver(press, Hook::Up, data);
    }
    Deliver(drag, Hook::Drag, data);
}

void UiSystem::PointerUp(int id, PointerState& state, const Vector2& at)
{
    const Vector2 delta = at - state.position;
    state.position = at;
    GameObject* hit = Raycast(at);
    if (state.isDown)
    {
        const PointerEventData data = MakeEvent(id, state, delta);
        GameObject* press = state.press.get();
        state.isDown = false;
        state.dragging = false;
        state.press.reset();
        state.drag.reset();
        if (press != nullptr)
        {
            Deliver(press, Hook::Up, data);
            // A click needs the release over the same widget the press went to.
            if (FindHandler(hit, Hook::Click) == press)
            {
                Deliver(press, Hook::Click, data);
            }
        }
    }
    UpdateHover(state, IsTouch(id) ? nullptr : hit, MakeEvent(id, state, delta));
}

// Tests the last known position against the present layout, so a panel that opened under a resting
// mouse counts. An id with no entry gives false.
bool UiSystem::IsPointerOverUi(int pointerId) const
{
    const auto it = pointers.find(pointerId);
    return it != pointers.end() && Raycast(it->second.position) != nullptr;
}

} // namespace engine
