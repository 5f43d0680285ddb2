#pragma once
// Drives widgets in headless tests the way a finger would: it finds a widget by object path, works out
// where its box is on screen and queues pointer samples there through UiSystem, running one frame per
// sample, so presses reach widgets through the same hit testing and routing as real input.
// Positions are screen pixels, origin top-left, Y down, like PointerInput.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerInput.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

class UiSystem;

class UiTestDriver
{
public:
    explicit UiTestDriver(Engine& engine);

    /// An active object by path ("/Canvas/Panel/Play"), or nullptr.
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    /// The centre of the object's box in screen pixels; empty when it is missing or has no box.
    [[nodiscard]] std::optional<Vector2> CentreOf(std::string_view path) const;

    /// Press and release at the centre of the widget. False when the widget is not found.
    bool Click(std::string_view path, int pointerId = 0);
    /// Puts a finger down on the widget and keeps it there.
    bool Press(std::string_view path, int pointerId = 0);
    /// Lifts the finger where it is.
    void Release(int pointerId = 0);
    /// Moves a pressed finger to a screen point in `steps` samples, one frame each.
    void DragTo(const Vector2& screenPixels, int pointerId = 0, int steps = 4);
    /// Moves a pressed finger onto the centre of another widget.
    bool DragToWidget(std::string_view path, int pointerId = 0, int steps = 4);
    /// Clicks the field to focus it, then types the text in one go.
    bool Type(std::string_view path, std::string_view utf8);
    void Key(UiKey key);

    // Raw samples, one frame each.
    void Down(const Vector2& screenPixels, int pointerId = 0);
    void Move(const Vector2& screenPixels, int pointerId = 0);
    void Up(const Vector2& screenPixels, int pointerId = 0);
    /// Where the driver last put this pointer.
    [[nodiscard]] Vector2 PositionOf(int pointerId) const;

private:
    void Send(PointerInput::Phase phase, const Vector2& screenPixels, int pointerId);

    Engine& engine;
    UiSystem* ui;
    std::map<int, Vector2> positions;
};

} // namespace engine
