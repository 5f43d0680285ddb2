/*
 * Switches the objects in patches on and off; LoadPatch adds to what is already shown, so a caller
 * that wants a single patch visible runs HideAllPatches first.
 */
#include "game/level/EnvPatchLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <string>

namespace game
{

void EnvPatchLoader::HideAllPatches()
{
    for (const engine::Ref<engine::GameObject>& patch : patches)
    {
        if (patch)
        {
            patch->SetActive(false);
        }
    }
}

void EnvPatchLoader::LoadPatch(int index)
{
    // The sign is tested before the cast, because -1 as a size_t would be a huge index. An empty
    // slot is logged like a bad index.
    if (index < 0 || index >= static_cast<int>(patches.size()) || !patches[static_cast<std::size_t>(index)])
    {
        engine::DebugLog("no environment patch " + std::to_string(index) + " on " + gameObject()->name);
        return;
    }
    patches[static_cast<std::size_t>(index)]->SetActive(true);
}

void EnvPatchLoader::Reflect(engine::TypeBuilder<EnvPatchLoader>& t)
{
    t.Field("patches", &EnvPatchLoader::patches);
    t.Operation("HideAllPatches", &EnvPatchLoader::HideAllPatches).Operation("LoadPatch", &EnvPatchLoader::LoadPatch);
}

INK_REGISTER_COMPONENT(EnvPatchLoader)

} // namespace game
