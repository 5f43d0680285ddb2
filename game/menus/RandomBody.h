#pragma once
// Gives a stick figure a random hair style and face each time it is shown, from the hair and face
// objects the model carries (usually under JointAttachments on its head).

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class RandomBody : public engine::Behaviour
{
    INK_COMPONENT(RandomBody)
public:
    std::vector<engine::Ref<engine::GameObject>> hairs;
    std::vector<engine::Ref<engine::GameObject>> faces;
    int hairsIndex = 0;
    int faceIndex = 0;

    /// Draws a new hair and a new face; an empty list leaves its kind alone.
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<RandomBody>& t);
};

} // namespace game
