/*
 * Registers the component and exposes its fade, interaction, raycast and parent-override settings
 * by name, with no further logic.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine
{

INK_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t)
{
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

} // namespace engine
