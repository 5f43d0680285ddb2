#include "engine/physics/CapsuleBoxAlgorithm.h"

#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine
{
namespace
{
// Below this (metres) the capsule's segment counts as touching the box's core: the deep case.
constexpr float kCoreTouch = 1e-6f;
// Two contact points closer than this (metres) are one: a capsule no longer than its diameter is a sphere.
constexpr float kSamePoint = 1e-3f;

// The pair in the box's frame: the capsule's segment p..q, the box core and how far both surfaces lie out.
struct Pair
{
    btVector3 p;
    btVector3 q;
    btVector3 half;
    float grow = 0.0f;   ///< capsule radius plus box margin
    float margin = 0.0f; ///< the box's
    float reach = 0.0f;  ///< contacts farther apart than this are not kept
    const btTransform* boxFrame = nullptr;
};

void Add(const Pair& pair, btManifoldResult& result, const btVector3& normal, const btVector3& onBox, float gap)
{
    if (gap < pair.reach)
    {
        result.addContactPoint(pair.boxFrame->getBasis() * normal, *pair.boxFrame * onBox, gap);
    }
}

// Contacts with the face of `axis` on side `side` (+1/-1): the two ends of the part of the segment over the
// face, each as deep as it lies. Distance to the face plane changes linearly along the segment, so the two
// ends hold the nearest point, and a capsule lying along the face is held at both.
void FaceContacts(const Pair& pair, btManifoldResult& result, int axis, float side, float fallback)
{
    const btVector3 d = pair.q - pair.p;
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (i == axis)
        {
            continue;
        }
        if (std::abs(d[i]) <= 1e-9f)
        {
            if (std::abs(pair.p[i]) > pair.half[i])
            {
                lo = 1.0f;
                hi = 0.0f;
            }
            continue;
        }
        float t0 = (-pair.half[i] - pair.p[i]) / d[i];
        float t1 = (pair.half[i] - pair.p[i]) / d[i];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    if (lo > hi)
    {
        lo = hi = fallback; // rounding put the nearest point just off the face
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[axis] = side;
    const float ends[2] = {lo, hi};
    for (int k = 0; k < ((hi - lo) * d.length() > kSamePoint ? 2 : 1); ++k)
    {
        btVector3 at = pair.p + d * ends[k];
        const float gap = side * at[axis] - pair.half[axis] - pair.grow;
        at[axis] = side * (pair.half[axis] + pair.margin);
        Add(pair, result, normal, at, gap);
    }
}

// A segment with both ends beyond one face and over it (inside the box's extent on the other two axes) has
// that face's contacts and no others: the common case of a fighter standing on the floor, found without the
// general search for the nearest point. False when the segment is not over a face.
bool OverAFace(const Pair& pair, btManifoldResult& result)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        for (const float side : {1.0f, -1.0f})
        {
            const float heightP = side * pair.p[axis] - pair.half[axis];
            const float heightQ = side * pair.q[axis] - pair.half[axis];
            if (heightP <= kCoreTouch || heightQ <= kCoreTouch)
            {
                continue;
            }
            for (int other = 0; other < 3; ++other)
            {
                if (other != axis &&
                    (std::abs(pair.p[other]) > pair.half[other] || std::abs(pair.q[other]) > pair.half[other]))
                {
                    return false;
                }
            }
            if (std::min(heightP, heightQ) - pair.grow < pair.reach)
            {
                FaceContacts(pair, result, axis, side, heightP <= heightQ ? 0.0f : 1.0f);
            }
            return true;
        }
    }
    return false;
}

void Collide(const Pair& pair, btManifoldResult& result)
{
    if (OverAFace(pair, result))
    {
        return;
    }
    const float nearest = ShapeDistance::NearestOnSegmentToBox(pair.p, pair.q, pair.half);
    const btVector3 at = pair.p + (pair.q - pair.p) * nearest;
    btVector3 onCore = at;
    int beyond = 0;
    int faceAxis = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(at[i]) > pair.half[i])
        {
            onCore[i] = at[i] > 0.0f ? pair.half[i] : -pair.half[i];
            faceAxis = i;
            ++beyond;
        }
    }
    const btVector3 offset = at - onCore;
    const float distance = offset.length();
    if (distance > kCoreTouch)
    {
        if (distance - pair.grow >= pair.reach)
        {
            return;
        }
        if (beyond == 1)
        {
            FaceContacts(pair, result, faceAxis, at[faceAxis] > 0.0f ? 1.0f : -1.0f, nearest);
            return;
        }
        // By an edge or a corner: the one nearest point, as the general algorithm finds it.
        const btVector3 normal = offset / distance;
        Add(pair, result, normal, onCore + normal * pair.margin, distance - pair.grow);
        return;
    }
    // The segment reaches into the core: pushed out through the face it sinks least behind.
    int axis = 0;
    float side = 1.0f;
    float best = -1e30f;
    for (int i = 0; i < 3; ++i)
    {
        for (const float s : {1.0f, -1.0f})
        {
            const float separation = std::min(s * pair.p[i], s * pair.q[i]) - pair.half[i];
            if (separation > best)
            {
                best = separation;
                axis = i;
                side = s;
            }
        }
    }
    FaceContacts(pair, result, axis, side, nearest);
}

struct Creator : btCollisionAlgorithmCreateFunc
{
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override
    {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
        return new (memory) CapsuleBoxAlgorithm(nullptr, info, body0, body1, m_swapped);
    }
};
} // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(btPersistentManifold* sharedManifold,
                                         const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : btActivatingCollisionAlgorithm(info, body0, body1), manifold(sharedManifold), isSwapped(boxFirst)
{
    const btCollisionObject* capsule = (isSwapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (isSwapped ? body0 : body1)->getCollisionObject();
    if (manifold == nullptr && m_dispatcher->needsCollision(capsule, box))
    {
        // Capsule first: each contact's normal points from the box to the capsule.
        manifold = m_dispatcher->getNewManifold(capsule, box);
        ownsManifold = true;
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm()
{
    if (ownsManifold && manifold != nullptr)
    {
        m_dispatcher->releaseManifold(manifold);
    }
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result)
{
    if (manifold == nullptr)
    {
        return;
    }
    const btCollisionObjectWrapper* capsuleSide = isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* boxSide = isSwapped ? body0 : body1;
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleSide->getCollisionShape());
    const auto& box = static_cast<const btBoxShape&>(*boxSide->getCollisionShape());
    result->setPersistentManifold(manifold);

    const btTransform& boxFrame = boxSide->getWorldTransform();
    const btTransform& capsuleFrame = capsuleSide->getWorldTransform();
    btVector3 halfAxis(0.0f, 0.0f, 0.0f);
    halfAxis[capsule.getUpAxis()] = capsule.getHalfHeight();
    Pair pair;
    pair.p = boxFrame.invXform(capsuleFrame * -halfAxis);
    pair.q = boxFrame.invXform(capsuleFrame * halfAxis);
    pair.half = box.getHalfExtentsWithoutMargin();
    pair.margin = box.getMargin();
    pair.grow = capsule.getRadius() + pair.margin;
    pair.reach = manifold->getContactBreakingThreshold();
    pair.boxFrame = &boxFrame;
    Collide(pair, *result);

    if (ownsManifold && manifold->getNumContacts() > 0)
    {
        result->refreshContactPoints();
    }
}

btScalar CapsuleBoxAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                                    btManifoldResult*)
{
    return 1.0f; // no continuous collision for this pair
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds)
{
    if (manifold != nullptr && ownsManifold)
    {
        manifolds.push_back(manifold);
    }
}

void CapsuleBoxAlgorithm::Register(btCollisionDispatcher& dispatcher)
{
    static Creator capsuleFirst;
    static Creator boxFirst = []
    {
        Creator creator;
        creator.m_swapped = true;
        return creator;
    }();
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
}

} // namespace engine
