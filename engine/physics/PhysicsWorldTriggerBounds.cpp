#include "engine/physics/PhysicsWorldImpl.h"

namespace engine
{

void PhysicsWorld::Impl::UpdateTriggerBounds(btRigidBody& rb)
{
    // A trigger's bounds leave its box in the tree on most steps when it follows a fighter. Bullet then
    // walks both trees for the trigger's new pairs and hands each to the pair filter, which turns every one
    // away (triggers are tested after the step instead). The tree change is left to Bullet, with its search
    // put off; what the search leaves behind is the count of overlaps found, which sizes the next step's
    // clean-up of stale pairs, so that count is made here by a plain walk.
    auto* proxy = static_cast<btDbvtProxy*>(rb.getBroadphaseHandle());
    btDbvtBroadphase& tree = *broadphase;
    if (proxy == nullptr || proxy->stage == btDbvtBroadphase::STAGECOUNT || tree.m_deferedcollide)
    {
        // Moving out of the resting bodies' tree, or searching put off anyway: Bullet's own path.
        world->updateSingleAabb(&rb);
        return;
    }
    const unsigned movedBefore = tree.m_updates_done;
    tree.m_deferedcollide = true;
    world->updateSingleAabb(&rb);
    tree.m_deferedcollide = false;
    if (tree.m_updates_done == movedBefore)
    {
        return; // still inside its box: Bullet searches for nothing either
    }
    // The clean-up checks as many cached pairs as overlaps were counted since the last step (at least a
    // tenth of them), and never more than all of them. Every pair added before it is counted too, so once
    // the count reaches the pairs cached now it reaches them then, and counting further changes nothing.
    const int cached = tree.getOverlappingPairCache()->getNumOverlappingPairs();
    const btDbvtNode* self = proxy->leaf;
    const auto count = [&](const btDbvtNode* leaf)
    {
        if (tree.m_newpairs >= cached)
        {
            return false;
        }
        tree.m_newpairs += leaf != self ? 1 : 0;
        return true;
    };
    const btDbvtVolume bounds = self->volume;
    if (treeWalk.Leaves(tree.m_sets[btDbvtBroadphase::FIXED_SET], bounds, count))
    {
        treeWalk.Leaves(tree.m_sets[btDbvtBroadphase::DYNAMIC_SET], bounds, count);
    }
}

} // namespace engine
