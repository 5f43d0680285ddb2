/*
 * Numbers objects from 1, counts the live ones and clears the life token that handles may still
 * hold.
 */
#include "engine/core/Object.h"

namespace engine
{
namespace
{
std::uint64_t nextInstanceId = 1;
std::size_t liveObjects = 0;
} // namespace

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<LifeToken>())
{
    ++liveObjects;
}

Object::~Object()
{
    life->alive = false;
    --liveObjects;
}

std::size_t Object::LiveCount()
{
    return liveObjects;
}

} // namespace engine
