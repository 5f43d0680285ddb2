/*
 * On each enabling, draws one hair object and one face object independently and records the index
 * of each draw.
 */
#include "game/menus/RandomBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game
{
namespace
{
/// Hides every object of the list, shows one drawn at random and returns its index.
int ShowOneAtRandom(const std::vector<engine::Ref<engine::GameObject>>& objects)
{
    // All are hidden first, because the previous draw may have left another one showing.
    for (const auto& object : objects)
    {
        if (object)
        {
            object->SetActive(false);
        }
    }
    // Using the size as the upper bound relies on LooksRange excluding it: three objects must give
    // 0 to 2.
    const int index = engine::Random::LooksRange(0, static_cast<int>(objects.size()));
    if (const auto& chosen = objects[static_cast<std::size_t>(index)])
    {
        chosen->SetActive(true);
    }
    return index;
}
} // namespace

void RandomBody::Reflect(engine::TypeBuilder<RandomBody>& t)
{
    t.Field("hairs", &RandomBody::hairs)
        .Field("faces", &RandomBody::faces)
        .Field("hairsIndex", &RandomBody::hairsIndex)
        .Field("faceIndex", &RandomBody::faceIndex);
}

void RandomBody::OnEnable()
{
    // An empty list has no valid index to draw, so it must not reach ShowOneAtRandom.
    if (!hairs.empty())
    {
        hairsIndex = ShowOneAtRandom(hairs);
    }
    if (!faces.empty())
    {
        faceIndex = ShowOneAtRandom(faces);
    }
}

INK_REGISTER_COMPONENT(RandomBody)

} // namespace game
