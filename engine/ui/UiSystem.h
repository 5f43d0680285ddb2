#pragma once
// The UI's part of the frame loop. The platform layer queues pointer samples, typed text and editing keys;
// at the start of the next frame (OnInput) each pointer is routed to the topmost widget under it: canvases
// by sortingOrder, then hierarchy order within a canvas (later siblings draw, and catch pointers, on top).
// The topmost graphic with raycastTarget decides what a pointer is over, even when its widget is locked
// (a disabled button does not let a press through to what lies below); each event then goes to the nearest
// object from there up its parents whose components take that hook. Up and click go to the object that
// got the press, a click only when the release is over it; drags start once the pointer has moved past
// kDragThresholdPixels. Every pointer id is tracked on its own, so one finger can drag a stick while
// another holds a button.
// The renderer asks for the frame's UI as draw commands (CollectDrawCommands).

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawCommand.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine
{

class Canvas;
class Graphic;
class InputField;
class Selectable;

class UiSystem : public EngineSystem
{
public:
    /// Distance in screen pixels a pressed pointer moves before it counts as a drag, so a tap that wobbles
    /// a little is still a tap.
    static constexpr float kDragThresholdPixels = 10.0f;

    void QueuePointer(const PointerInput& input);
    void QueueText(std::string utf8);
    void QueueKey(UiKey key);
    /// A menu move from the keyboard or a gamepad (arrows, d-pad, stick, Enter, Esc, A, B).
    void QueueNavigation(UiNav move);

    /// The widget the keyboard and gamepad focus is on, while it can still be pressed; nullptr otherwise.
    [[nodiscard]] Selectable* focusedWidget() const;
    /// True once a menu move has shown the focus (a pointer never shows it).
    [[nodiscard]] bool isFocusVisible() const { return isFocusShown; }
    /// Puts the focus on a widget and shows it (nullptr hides it).
    void SetFocusedWidget(Selectable* widget);

    /// True while the pointer is over a graphic that catches pointers (a lifted finger is over nothing).
    [[nodiscard]] bool IsPointerOverUi(int pointerId) const;
    /// The object of the topmost graphic that catches pointers at a UI-space point, or nullptr.
    [[nodiscard]] GameObject* Raycast(const Vector2& uiPoint) const;

    /// Replaces the contents of out with this frame's UI, back to front, for the current Screen size.
    void CollectDrawCommands(std::vector<UiDrawCommand>& out);

    /// The text field typed text goes to, or nullptr.
    [[nodiscard]] InputField* focusedField() const { return focused.get(); }
    /// Focuses a field; the field that had focus ends its edit first.
    void Focus(InputField* field);
    /// Drops the focus; with endEdit the field gets its onEndEdit.
    void ClearFocus(bool endEdit);
    /// True while a field is focused: the platform layer shows the on-screen keyboard.
    [[nodiscard]] bool WantsTextInput() const { return focused.get() != nullptr; }

    /// A graphic in drawing order with its place on screen, as the UI walk finds it.
    struct Visit
    {
        Graphic* graphic = nullptr;
        RectTransform::Layout layout;
        float groupAlpha = 1.0f;
        bool blocksRaycasts = true;
    };
    /// Walks every visible graphic of the active canvases back to front.
    void ForEachGraphic(const std::function<void(const Visit&)>& fn) const;

    void OnInput() override;

private:
    struct QueuedEvent
    {
        enum class Kind
        {
            Pointer,
            Text,
            Key,
            Navigation
        };
        Kind kind = Kind::Pointer;
        PointerInput pointer;
        std::string text;
        UiKey key = UiKey::Enter;
        UiNav nav = UiNav::Submit;
    };

    struct PointerState
    {
        Vector2 position{0.0f};
        Vector2 pressPosition{0.0f};
        bool isDown = false;
        bool dragging = false;
        Ref<GameObject> press; ///< receives up and click
        Ref<GameObject> drag;  ///< receives drag
        std::vector<Ref<GameObject>> hovered;
    };

    void HandlePointer(const PointerInput& input);
    void PointerDown(int id, PointerState& state, const Vector2& at);
    void PointerMove(int id, PointerState& state, const Vector2& at);
    void PointerUp(int id, PointerState& state, const Vector2& at);
    /// A pressed pointer that no widget took moves: one such pointer drags the camera axes, two pinch.
    void FeedDragAxes(int id, const Vector2& delta);
    void UpdateHover(PointerState& state, GameObject* hit, const PointerEventData& data);
    void HandleKey(UiKey key);
    void HandleNavigation(UiNav move);
    /// Interactable widgets of navigable canvases that nothing covers, in drawing order.
    [[nodiscard]] std::vector<Selectable*> FocusCandidates() const;
    void AppendFocusHighlight(std::vector<UiDrawCommand>& out) const;
    [[nodiscard]] PointerEventData MakeEvent(int id, const PointerState& state, const Vector2& delta) const;
    [[nodiscard]] std::vector<Canvas*> RootCanvases() const;

    std::vector<QueuedEvent> queue;
    std::map<int, PointerState> pointers;
    Ref<InputField> focused;
    Ref<Selectable> focusWidget; ///< the keyboard and gamepad focus
    bool isFocusShown = false;
};

} // namespace engine
