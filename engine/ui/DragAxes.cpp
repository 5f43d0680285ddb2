/*
 * Gathers drag and scroll input in pending and hands it out through current. The Add functions sum
 * up samples, and PublishFrame then makes them readable. GetAxis reads only current, so samples
 * added later wait for the next publish.
 */
#include "engine/ui/DragAxes.h"

#include "engine/core/Screen.h"

namespace engine
{
namespace
{
struct Values
{
    Vector2 drag{0.0f};
    float scroll = 0.0f;
};
Values pending;
Values current;

float ReferenceScale()
{
    // On a screen twice the default height this is 0.5, so dragging across the same share of the
    // height gives the same value.
    return static_cast<float>(Screen::kDefaultHeight) / static_cast<float>(Screen::height());
}
} // namespace

float DragAxes::GetAxis(std::string_view name)
{
    if (name == "Mouse X")
    {
        return current.drag.x;
    }
    if (name == "Mouse Y")
    {
        return current.drag.y;
    }
    if (name == "Mouse ScrollWheel")
    {
        return current.scroll;
    }
    return 0.0f;
}

void DragAxes::AddDrag(const Vector2& deltaPixels)
{
    // UI space has Y up, so a drag upwards reads positive, as the mouse axis does.
    const float scale = kDragPerPixel * ReferenceScale();
    pending.drag += deltaPixels * scale;
}

void DragAxes::AddScroll(float notches)
{
    pending.scroll += notches * kScrollPerNotch;
}

void DragAxes::AddPinch(float spreadChangePixels)
{
    pending.scroll += spreadChangePixels * ReferenceScale() * kScrollPerPinchPixel;
}

void DragAxes::PublishFrame()
{
    current = pending;
    // Cleared so that a frame without input reads zero.
    pending = Values{};
}

void DragAxes::Reset()
{
    pending = Values{};
    current = Values{};
}

} // namespace engine
