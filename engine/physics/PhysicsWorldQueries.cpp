#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeDistance.h"
#include "engine/physics/ShapeRaycast.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine
{
namespace
{
// At most this many bodies on a query's layers are tested one by one; more go through the broadphase tree.
// Walking the tree costs about as much as testing a few dozen bounds, and in a crowd it visits every
// fighter's leaf near the probe whatever layers the query wants.
constexpr std::size_t kDirectTestLimit = 32;

// Static bodies wider than this (metres) along X, the floor and the long walls, are tested by every query
// over their layer; narrower ones only by queries that come near them along X.
constexpr float kNarrowWidth = 4.0f;

// Rays longer than this (metres) are cut to it: a level is far smaller, and Bullet's single-precision ray
// tests lose accuracy over huge spans. An infinite max distance means "as far as the level goes".
constexpr float kMaxRayDistance = 10000.0f;

// Overlaps and rays both filter through here, so they agree on what a mask sees. includeTriggers
// admits triggers beside solid bodies; it does not select triggers alone.
bool Passes(const PhysicsBody& body, int layerMask, bool includeTriggers)
{
    return body.isInWorld && LayerMask(layerMask).Contains(body.layer) && (includeTriggers || !body.isTrigger);
}

// Records whether two shapes really overlap: Bullet also reports near misses within its margins.
struct TouchResult : btCollisionWorld::ContactResultCallback
{
    bool isTouching = false;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // The distance is negative when shapes penetrate; exactly zero, surfaces just meeting,
        // still counts as touching.
        if (point.getDistance() <= 0.0f)
        {
            isTouching = true;
        }
        return 0.0f;
    }
};

// The broadphase's walk of the tree along a ray, each leaf it meets handed to the world's own ray test.
struct RayWalk : btBroadphaseRayCallback
{
    PhysicsWorld::Impl::RayCast& cast;

    explicit RayWalk(PhysicsWorld::Impl::RayCast& rayCast) : cast(rayCast)
    {
        const btVector3 span = cast.to - cast.from;
        const btVector3 direction = span.normalized();
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = span.length(); // the tree measures along the unit direction
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        PhysicsWorld::Impl::Test(cast, *static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// A ray's span and its inverse per axis, worked out once for every box it is tested against.
struct RaySpan
{
    btVector3 from;
    btVector3 span;
    btVector3 inverse; ///< 1 / span per axis; unused where the span is zero

    RaySpan(const btVector3& start, const btVector3& end) : from(start), span(end - start)
    {
        for (int i = 0; i < 3; ++i)
        {
            inverse[i] = span[i] == 0.0f ? 0.0f : 1.0f / span[i];
        }
    }
};

// Whether the ray meets the box lo..hi before `limit` (a fraction of the ray): the slab test.
bool RayMeetsBounds(const RaySpan& ray, const btVector3& lo, const btVector3& hi, float limit)
{
    const btVector3& from = ray.from;
    float enter = 0.0f;
    float leave = limit;
    for (int i = 0; i < 3; ++i)
    {
        if (ray.span[i] == 0.0f)
        {
            if (from[i] < lo[i] || from[i] > hi[i])
            {
                return false;
            }
            continue;
        }
        const float inverse = ray.inverse[i];
        float t0 = (lo[i] - from[i]) * inverse;
        float t1 = (hi[i] - from[i]) * inverse;
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return false;
        }
    }
    return true;
}

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A zero, NaN or infinite quaternion becomes no rotation instead of an error. A scaled one is
// brought to unit length: (w 2, 0, 0, 0) has length 2 and becomes the identity.
btQuaternion UnitOrIdentity(const glm::quat& q)
{
    const float length = glm::length(q);
    if (!std::isfinite(length) || length <= 0.0f)
    {
        return btQuaternion::getIdentity();
    }
    return ToBt(q / length);
}
} // namespace

bool PhysicsWorld::Impl::ShapesTouch(btCollisionObject& a, btCollisionObject& b)
{
    const btCollisionShape* shapeA = a.getCollisionShape();
    const btCollisionShape* shapeB = b.getCollisionShape();
    // Spheres and capsules against each other or a box have an exact closed form, far cheaper than GJK.
    if (const std::optional<bool> touch =
            ShapeDistance::Touch(*shapeA, a.getWorldTransform(), *shapeB, b.getWorldTransform()))
    {
        return *touch;
    }
    if (shapeA->isConvex() && shapeB->isConvex())
    {
        // Whether two convex shapes meet needs only GJK: the full contact test would also run EPA to find
        // how deep they are, which queries and triggers never ask. Bullet's GJK works on the shapes without
        // their margins, so they meet when the cores overlap or lie within the two margins of each other.
        const auto* convexA = static_cast<const btConvexShape*>(shapeA);
        const auto* convexB = static_cast<const btConvexShape*>(shapeB);
        btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
        if (guess.fuzzyZero())
        {
            guess = btVector3(1.0f, 0.0f, 0.0f);
        }
        btGjkEpaSolver2::sResults result;
        if (!btGjkEpaSolver2::Distance(convexA, a.getWorldTransform(), convexB, b.getWorldTransform(), guess, result))
        {
            return true;
        }
        return result.distance <= convexA->getMargin() + convexB->getMargin();
    }
    TouchResult result;
    world->contactPairTest(&a, &b, result);
    return result.isTouching;
}

std::size_t PhysicsWorld::Impl::Population(int layerMask) const
{
    std::size_t population = 0;
    for (auto bits = static_cast<std::uint32_t>(layerMask); bits != 0; bits &= bits - 1)
    {
        population += layerMembers[static_cast<std::size_t>(std::countr_zero(bits))].size();
    }
    return population;
}

void PhysicsWorld::Impl::KeepBox(PhysicsBody& body)
{
    if (!body.isInWorld)
    {
        return;
    }
    LayerMember& member = layerMembers[static_cast<std::size_t>(body.listedLayer)][body.listedIndex];
    const btDbvtNode* leaf = member.proxy != nullptr ? member.proxy->leaf : nullptr;
    const bool wasFixed = member.isFixed;
    member.isFixed = leaf != nullptr && !body.IsDynamic() && !body.isKinematic;
    if (wasFixed || member.isFixed)
    {
        layerIndex[static_cast<std::size_t>(body.listedLayer)].isStale = true;
    }
    if (member.isFixed)
    {
        // The tree's box, and the one a step may give the body instead (its shape's box grown by the contact
        // threshold): whichever the tree holds later, this one covers it.
        btVector3 lo;
        btVector3 hi;
        body.shape->getAabb(body.rigidBody->getWorldTransform(), lo, hi);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        lo.setMin(leaf->volume.Mins());
        hi.setMax(leaf->volume.Maxs());
        lo.setMin(lo - threshold);
        hi.setMax(hi + threshold);
        member.box = btDbvtVolume::FromMM(lo, hi);
    }
}

const PhysicsWorld::Impl::LayerIndex& PhysicsWorld::Impl::IndexOf(int layer)
{
    LayerIndex& index = layerIndex[static_cast<std::size_t>(layer)];
    if (!index.isStale)
    {
        return index;
    }
    index.isStale = false;
    index.always.clear();
    index.narrow.clear();
    index.narrowLeft.clear();
    float widest = 0.0f;
    const std::vector<LayerMember>& members = layerMembers[static_cast<std::size_t>(layer)];
    for (std::size_t m = 0; m < members.size(); ++m)
    {
        const LayerMember& member = members[m];
        const float width = member.isFixed ? member.box.Maxs().x() - member.box.Mins().x() : 0.0f;
        if (!member.isFixed || !(width <= kNarrowWidth))
        {
            index.always.push_back(static_cast<std::uint32_t>(m));
            continue;
        }
        index.narrow.push_back(static_cast<std::uint32_t>(m));
        widest = std::max(widest, width);
    }
    const auto left = [&members](std::uint32_t m) { return members[m].box.Mins().x(); };
    std::sort(index.narrow.begin(), index.narrow.end(),
              [&left](std::uint32_t a, std::uint32_t b) { return left(a) < left(b) || (left(a) == left(b) && a < b); });
    for (std::uint32_t m : index.narrow)
    {
        index.narrowLeft.push_back(left(m));
    }
    // Grown a little past the widest, so no rounding of a width ever leaves out a box that reaches a probe.
    index.reach = widest * 1.001f + 0.001f;
    return index;
}

void PhysicsWorld::Impl::GatherCandidates(const btVector3& lo, const btVector3& hi, int layerMask, bool includeTriggers)
{
    candidates.clear();
    if (Population(layerMask) > kDirectTestLimit)
    {
        // A leaf's proxy carries its body's layer bit, so bodies on other layers are passed over without
        // reading their bodies.
        ForEachLeaf(lo, hi,
                    [&](const btDbvtNode* leaf)
                    {
                        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
                        if ((proxy->m_collisionFilterGroup & layerMask) == 0)
                        {
                            return true;
                        }
                        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
                        const auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
                        if (body != nullptr && Passes(*body, layerMask, includeTriggers))
                        {
                            candidates.push_back(object);
                        }
                        return true;
                    });
        return;
    }
    // The same test the tree makes at its leaves, so the same bodies are found (in another order, which the
    // callers do not depend on: results are sorted, or only their presence counts).
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (auto bits = static_cast<std::uint32_t>(layerMask); bits != 0; bits &= bits - 1)
    {
        const int layer = std::countr_zero(bits);
        ForEachMemberNear(layer, lo.x(), hi.x(),
                          [&](const LayerMember& member)
                          {
                              const btDbvtVolume* box = member.Box();
                              if (box != nullptr && Intersect(*box, bounds) &&
                                  Passes(*member.body, layerMask, includeTriggers))
                              {
                                  candidates.push_back(member.body->rigidBody.get());
                              }
                          });
    }
}

void PhysicsWorld::Impl::Test(RayCast& cast, btCollisionObject& object)
{
    const auto* body = static_cast<const PhysicsBody*>(object.getUserPointer());
    if (body == nullptr || !Passes(*body, cast.layerMask, cast.includeTriggers))
    {
        return;
    }
    const btCollisionShape& shape = *object.getCollisionShape();
    std::optional<ShapeRayHit> hit;
    if (ShapeRaycast::IsSupported(shape))
    {
        // Strictly nearer, or as near and made earlier: bodies meeting the ray at one point (two floor boxes
        // sharing a top) give the same answer whatever order they are visited in.
        const bool isEarlier = cast.hit != nullptr && body->id < cast.hit->id;
        hit = ShapeRaycast::Cast(shape, object.getWorldTransform(), cast.from, cast.to,
                                 isEarlier ? std::nextafter(cast.fraction, 2.0f) : cast.fraction);
    }
    else
    {
        btCollisionWorld::ClosestRayResultCallback general(cast.from, cast.to);
        general.m_closestHitFraction = cast.fraction;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), cast.from),
                                        btTransform(btQuaternion::getIdentity(), cast.to), &object, &shape,
                                        object.getWorldTransform(), general);
        if (general.hasHit())
        {
            hit = ShapeRayHit{general.m_closestHitFraction, general.m_hitNormalWorld.normalized()};
        }
    }
    if (hit)
    {
        cast.fraction = hit->fraction;
        cast.normal = hit->normal;
        cast.hit = body;
    }
}

void PhysicsWorld::Impl::CastRay(RayCast& cast)
{
    if (Population(cast.layerMask) > kDirectTestLimit)
    {
        RayWalk walk(cast);
        broadphase->rayTest(cast.from, cast.to, walk);
        return;
    }
    // The level's few bodies under a probe, tested without walking a tree that holds every fighter.
    const RaySpan ray(cast.from, cast.to);
    for (auto bits = static_cast<std::uint32_t>(cast.layerMask); bits != 0; bits &= bits - 1)
    {
        const int layer = std::countr_zero(bits);
        ForEachMemberNear(layer, std::min(cast.from.x(), cast.to.x()), std::max(cast.from.x(), cast.to.x()),
                          [&](const LayerMember& member)
                          {
                              const btDbvtVolume* box = member.Box();
                              if (box != nullptr && RayMeetsBounds(ray, box->Mins(), box->Maxs(), cast.fraction))
                              {
                                  Test(cast, *member.body->rigidBody);
                              }
                          });
    }
}

void PhysicsWorld::Impl::Overlap(const btCollisionShape& probeShape, const btTransform& probeFrame, int layerMask,
                                 bool includeTriggers, std::vector<BodyId>& out, bool stopAtFirst)
{
    btVector3 lo;
    btVector3 hi;
    probeShape.getAabb(probeFrame, lo, hi);
    OverlapWithin(lo, hi, probeShape, probeFrame, layerMask, includeTriggers, out, stopAtFirst);
}

void PhysicsWorld::Impl::OverlapWithin(const btVector3& lo, const btVector3& hi, const btCollisionShape& probeShape,
                                       const btTransform& probeFrame, int layerMask, bool includeTriggers,
                                       std::vector<BodyId>& out, bool stopAtFirst)
{
    GatherCandidates(lo, hi, layerMask, includeTriggers);
    TestCandidates(probeShape, probeFrame, out, stopAtFirst);
}

void PhysicsWorld::Impl::TestCandidates(const btCollisionShape& probeShape, const btTransform& probeFrame,
                                        std::vector<BodyId>& out, bool stopAtFirst)
{
    if (candidates.empty())
    {
        return; // most probes: nothing near, and no probe object to set up
    }
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&probeShape));
    probe.setWorldTransform(probeFrame);
    for (btCollisionObject* candidate : candidates)
    {
        if (ShapesTouch(probe, *candidate))
        {
            out.push_back(static_cast<const PhysicsBody*>(candidate->getUserPointer())->id);
            if (stopAtFirst)
            {
                return;
            }
        }
    }
    std::sort(out.begin(), out.end());
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                              int layerMask, bool includeTriggers, std::vector<BodyId>& out)
{
    // Cleared before the checks, so a refused call leaves no ids from an earlier query.
    out.clear();
    // Zero half extents are accepted: the floor below turns (1, 0, 1) into (1, 0.0005, 1), a sheet
    // one millimetre thick.
    if (!IsFinite(center) || !IsFinite(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f ||
        halfExtents.z < 0.0f)
    {
        Log::Error("physics", "OverlapBox: the center must be finite and the half extents finite, not negative");
        return;
    }
    // Bullet shrinks a box by its margin and rounds the corners with it; a zero margin keeps the probe exact.
    btBoxShape box(ToBt(glm::max(halfExtents, glm::vec3(0.0005f))));
    box.setMargin(0.0f);
    impl->Overlap(box, btTransform(UnitOrIdentity(rotation), ToBt(center)), layerMask, includeTriggers, out, false);
}

std::vector<BodyId> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& rotation, int layerMask, bool includeTriggers)
{
    std::vector<BodyId> out;
    OverlapBox(center, halfExtents, rotation, layerMask, includeTriggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask, bool includeTriggers,
                                 std::vector<BodyId>& out)
{
    out.clear();
    if (!IsFinite(center) || !std::isfinite(radius) || radius <= 0.0f)
    {
        Log::Error("physics", "OverlapSphere: the center must be finite and the radius positive (got " +
                                  std::to_string(radius) + ")");
        return;
    }
    btSphereShape sphere(radius);
    impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, includeTriggers, out,
                  false);
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                bool includeTriggers)
{
    std::vector<BodyId> out;
    OverlapSphere(center, radius, layerMask, includeTriggers, out);
    return out;
}

bool PhysicsWorld::CheckCapsule(const glm::vec3& p0, const glm::vec3& p1, float radius, int layerMask,
                                bool includeTriggers)
{
    if (!IsFinite(p0) || !IsFinite(p1) || !std::isfinite(radius) || radius <= 0.0f)
    {
        Log::Error("physics", "CheckCapsule: the end points must be finite and the radius positive (got " +
                                  std::to_string(radius) + ")");
        return false;
    }
    // The capsule's box is its two end points grown by the radius: exact, and no trip through the shape.
    const btVector3 lo = ToBt(glm::min(p0, p1) - glm::vec3(radius));
    const btVector3 hi = ToBt(glm::max(p0, p1) + glm::vec3(radius));
    impl->GatherCandidates(lo, hi, layerMask, includeTriggers);
    if (impl->candidates.empty())
    {
        return false; // nothing near: the capsule itself is never needed
    }
    const glm::vec3 axis = p1 - p0;
    const float length = glm::length(axis);
    // Bullet's capsule runs along its local Y; turn Y onto the segment.
    const glm::quat turn =
        length > 1e-6f ? glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), axis / length) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    btCapsuleShape capsule(radius, length);
    std::vector<BodyId>& found = impl->probeHits;
    found.clear();
    impl->TestCandidates(capsule, btTransform(ToBt(turn), ToBt((p0 + p1) * 0.5f)), found, true);
    return !found.empty();
}

std::optional<RayHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, bool includeTriggers) const
{
    const float length = glm::length(direction);
    if (!IsFinite(origin) || !std::isfinite(length) || length <= 0.0f || std::isnan(maxDistance) || maxDistance < 0.0f)
    {
        Log::Error("physics", "Raycast: needs a finite origin, a non-zero direction and a distance >= 0");
        return std::nullopt;
    }
    const float distance = std::min(maxDistance, kMaxRayDistance);
    if (distance <= 0.0f)
    {
        return std::nullopt;
    }
    Impl::RayCast cast;
    cast.from = ToBt(origin);
    cast.to = ToBt(origin + direction / length * distance);
    cast.layerMask = layerMask;
    cast.includeTriggers = includeTriggers;
    impl->CastRay(cast);
    if (cast.hit == nullptr)
    {
        return std::nullopt;
    }
    RayHit hit;
    hit.point = ToGlm(cast.from.lerp(cast.to, cast.fraction));
    hit.normal = ToGlm(cast.normal);
    hit.distance = cast.fraction * distance;
    hit.body = cast.hit->id;
    hit.user = cast.hit->user;
    return hit;
}

// A zero-length segment quietly hits nothing. Non-finite ends pass the length test here and are
// refused and logged by Raycast, which also cuts segments longer than kMaxRayDistance.
std::optional<RayHit> PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, int layerMask,
                                             bool includeTriggers) const
{
    const glm::vec3 span = to - from;
    const float length = glm::length(span);
    if (length <= 0.0f)
    {
        return std::nullopt;
    }
    return Raycast(from, span, length, layerMask, includeTriggers);
}

} // namespace engine
