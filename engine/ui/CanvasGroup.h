#pragma once
// Fades and locks a whole branch of the UI at once: its alpha multiplies every graphic below it, and it can
// make the widgets below non-interactable or let pointers pass through them.

#include "engine/core/TypeRegistry.h"

namespace engine
{

class CanvasGroup : public Component
{
    INK_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Start afresh here instead of combining with the groups above.
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

} // namespace engine
