#pragma once
// Shows one of a set of environment patches (alternative dressings of the same place); the scene's
// buttons and triggers pick which.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class EnvPatchLoader : public engine::Behaviour
{
    INK_COMPONENT(EnvPatchLoader)
public:
    std::vector<engine::Ref<engine::GameObject>> patches;

    /// Hides every patch, in order.
    void HideAllPatches();
    /// Shows the patch at `index`, leaving the others as they are.
    void LoadPatch(int index);

    static void Reflect(engine::TypeBuilder<EnvPatchLoader>& t);
};

} // namespace game
