#pragma once
// Gives a prop a random material each time it is shown, so a street of crates and bins does not look
// stamped out of one mould.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SurfaceMaterial.h"

#include <vector>

namespace engine
{
class MeshRenderer;
}

namespace game
{

class CoverTexture : public engine::Behaviour
{
    INK_COMPONENT(CoverTexture)
public:
    std::vector<engine::SurfaceMaterial> mats;
    /// The renderer dressed; the MeshRenderer on this object when the scene names none.
    engine::Ref<engine::MeshRenderer> renderer;
    int index = 0;

    /// An empty list or a missing renderer changes nothing and logs one line.
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<CoverTexture>& t);
};

} // namespace game
