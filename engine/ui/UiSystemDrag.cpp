// The UI's feed of the drag axes: pointers pressed where no widget took them turn and zoom cameras.

#include "engine/ui/DragAxes.h"
#include "engine/ui/UiSystem.h"

#include <glm/geometric.hpp>

namespace engine
{

void UiSystem::FeedDragAxes(int id, const Vector2& delta)
{
    const PointerState* other = nullptr;
    int freePointers = 0;
    for (const auto& [otherId, state] : pointers)
    {
        if (state.isDown && !state.press && !state.drag)
        {
            ++freePointers;
            if (otherId != id)
            {
                other = &state;
            }
        }
    }
    if (freePointers == 1)
    {
        DragAxes::AddDrag(delta);
        return;
    }
    if (freePointers == 2 && other != nullptr)
    {
        // The moving finger's position has already been updated; its previous one is `delta` back.
        const Vector2 now = pointers.at(id).position;
        const float before = glm::distance(now - delta, other->position);
        const float after = glm::distance(now, other->position);
        DragAxes::AddPinch(after - before);
    }
}

} // namespace engine
