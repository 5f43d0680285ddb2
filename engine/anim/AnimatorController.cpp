/*
 * Answers name lookups in a controller from maps of name to index, giving -1 when the name is
 * absent.
 */
#include "engine/anim/AnimatorController.h"

namespace engine
{
namespace
{
int Lookup(const std::map<std::string, int, std::less<>>& index, std::string_view name)
{
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}
} // namespace

int AnimatorController::FindParameter(std::string_view name) const
{
    return Lookup(parameterIndex, name);
}

int AnimatorController::FindParameter(std::string_view name, AnimatorParameterType type) const
{
    // The enum value is the array slot: Trigger 0, Bool 1, Float 2, so a new type needs a larger
    // array.
    return Lookup(typedParameterIndex[static_cast<std::size_t>(type)], name);
}

int AnimatorController::FindState(std::string_view name) const
{
    return Lookup(stateIndex, name);
}

int AnimatorController::FindClip(std::string_view name) const
{
    return Lookup(clipIndex, name);
}

} // namespace engine
