/*
 * Turns widget paths into screen points and plays pointer, text and key input through the UI
 * system, one engine frame per sample. Pointer calls all end in Send, which records the position,
 * queues the sample and steps the engine. Press, drag and release depend on that record: a drag
 * starts from the last sent point and a release happens there, so a press or move must come first.
 */
#include "engine/ui/UiTestDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine
{

// The UI system may be absent; input is then dropped, but frames still run and positions are still
// recorded.
UiTestDriver::UiTestDriver(Engine& e) : engine(e), ui(e.GetSystem<UiSystem>()) {}

GameObject* UiTestDriver::Find(std::string_view path) const
{
    GameObject* go = FindGameObject(path);
    if (go == nullptr)
    {
        Log::Warning("ui", "test driver: no active object at \"" + std::string(path) + "\"");
    }
    return go;
}

std::optional<Vector2> UiTestDriver::CentreOf(std::string_view path) const
{
    GameObject* go = Find(path);
    if (go == nullptr)
    {
        return std::nullopt;
    }
    const auto* rect = go->GetComponent<RectTransform>();
    if (rect == nullptr)
    {
        return std::nullopt;
    }
    // The box origin is its top-left corner: x 100 with width 40 gives a centre of 120.
    const UIRect box = rect->ScreenRect();
    return Vector2(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
}

void UiTestDriver::Send(PointerInput::Phase phase, const Vector2& screenPixels, int pointerId)
{
    positions[pointerId] = screenPixels;
    if (ui != nullptr)
    {
        ui->QueuePointer(PointerInput{pointerId, phase, screenPixels});
    }
    // The sample is consumed at the start of this frame, so its effects are in place when the call
    // returns.
    engine.Step();
}

void UiTestDriver::Down(const Vector2& screenPixels, int pointerId)
{
    Send(PointerInput::Phase::Down, screenPixels, pointerId);
}

void UiTestDriver::Move(const Vector2& screenPixels, int pointerId)
{
    Send(PointerInput::Phase::Move, screenPixels, pointerId);
}

void UiTestDriver::Up(const Vector2& screenPixels, int pointerId)
{
    Send(PointerInput::Phase::Up, screenPixels, pointerId);
}

Vector2 UiTestDriver::PositionOf(int pointerId) const
{
    const auto it = positions.find(pointerId);
    // A pointer that was never sent counts as being at the origin.
    return it != positions.end() ? it->second : Vector2(0.0f);
}

bool UiTestDriver::Press(std::string_view path, int pointerId)
{
    const auto at = CentreOf(path);
    if (!at)
    {
        return false;
    }
    Down(*at, pointerId);
    return true;
}

void UiTestDriver::Release(int pointerId)
{
    // Uses the recorded point rather than the widget's, so a widget that moved since the press is
    // not followed.
    Up(PositionOf(pointerId), pointerId);
}

bool UiTestDriver::Click(std::string_view path, int pointerId)
{
    if (!Press(path, pointerId))
    {
        return false;
    }
    Release(pointerId);
    return true;
}

void UiTestDriver::DragTo(const Vector2& screenPixels, int pointerId, int steps)
{
    // The start is read once because each Move overwrites the recorded position. From 0 to 100 in
    // 4 steps the samples are 25, 50, 75 and 100; a step count of zero or less becomes one jump.
    const Vector2 from = PositionOf(pointerId);
    const int count = steps > 0 ? steps : 1;
    for (int i = 1; i <= count; ++i)
    {
        Move(from + (screenPixels - from) * (static_cast<float>(i) / static_cast<float>(count)), pointerId);
    }
}

bool UiTestDriver::DragToWidget(std::string_view path, int pointerId, int steps)
{
    const auto at = CentreOf(path);
    if (!at)
    {
        return false;
    }
    DragTo(*at, pointerId, steps);
    return true;
}

bool UiTestDriver::Type(std::string_view path, std::string_view utf8)
{
    // The click takes two frames, press and release, so the field can gain focus before the text
    // is queued for a third.
    if (!Click(path))
    {
        return false;
    }
    if (ui != nullptr)
    {
        ui->QueueText(std::string(utf8));
    }
    engine.Step();
    return true;
}

void UiTestDriver::Key(UiKey key)
{
    if (ui != nullptr)
    {
        ui->QueueKey(key);
    }
    engine.Step();
}

} // namespace engine
