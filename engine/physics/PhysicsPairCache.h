#pragma once
// Private to engine/physics: Bullet's hashed pair cache with a lookup that only reads, so the workers can
// ask whether a pair is already cached while the stepping thread changes nothing.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine
{

class PhysicsPairCache : public btHashedOverlappingPairCache
{
public:
    /// True if the pair is cached. Safe to call from several threads while no one adds or removes pairs.
    [[nodiscard]] bool Contains(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1) const;
};

} // namespace engine
