#pragma once
// Private to engine/physics: the contacts between a capsule and a box in closed form, in place of Bullet's
// general convex algorithm (GJK, and EPA when they overlap) for that pair: a fighter's capsule against the
// level's boxes is most of a brawl's narrow phase. The box is its core grown by its margin, as Bullet's
// algorithm sees it, so bodies rest where they did. A capsule along a face touches it at both ends of the
// part over the face, so it settles at once instead of rocking while one point a step builds up.

#include <btBulletCollisionCommon.h>

namespace engine
{

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    /// `isSwapped`: the box is the first body of the pair.
    CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool isSwapped);
    ~CapsuleBoxAlgorithm() override;
    CapsuleBoxAlgorithm(const CapsuleBoxAlgorithm&) = delete;
    CapsuleBoxAlgorithm& operator=(const CapsuleBoxAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Makes `dispatcher` use this algorithm for capsule-box contacts (both orders). The creators it
    /// registers live for the process.
    static void Register(btCollisionDispatcher& dispatcher);

private:
    btPersistentManifold* manifold = nullptr;
    bool ownsManifold = false;
    bool isSwapped = false;
};

} // namespace engine
