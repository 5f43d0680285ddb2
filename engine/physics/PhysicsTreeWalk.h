#pragma once
// Private to engine/physics: finds the leaves of a broadphase tree whose boxes meet a box, visiting them in
// the order Bullet's own box test does, but with a stack kept from walk to walk and the visit inlined. A
// step makes several such walks per fighter (its probes, its hit box's overlaps), and Bullet's test
// allocates a stack and makes a virtual call per leaf each time. Owned by the world; not reentrant.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

namespace engine
{

class PhysicsTreeWalk
{
public:
    /// Calls visit(leaf) for every leaf of `tree` whose volume meets `bounds`, while visit returns true.
    /// Returns false when a visit stopped the walk. A visit must not start another walk on this object.
    template <typename Visit> bool Leaves(const btDbvt& tree, const btDbvtVolume& bounds, Visit&& visit)
    {
        if (tree.m_root == nullptr || !Intersect(tree.m_root->volume, bounds))
        {
            return true;
        }
        // Children are tested before they are pushed rather than after they are popped: the same leaves in
        // the same order, with half the trips through the stack.
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty())
        {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (node->isleaf())
            {
                if (!visit(node))
                {
                    return false;
                }
                continue;
            }
            for (const btDbvtNode* child : node->childs)
            {
                if (Intersect(child->volume, bounds))
                {
                    stack.push_back(child);
                }
            }
        }
        return true;
    }

private:
    std::vector<const btDbvtNode*> stack;
};

} // namespace engine
