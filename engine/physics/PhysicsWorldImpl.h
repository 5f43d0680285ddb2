#pragma once
// Private to engine/physics: the Bullet objects behind PhysicsWorld. Included only by the physics sources,
// so no Bullet type ever reaches a public header.

#include "engine/physics/PhysicsCrowdSolver.h"
#include "engine/physics/PhysicsDispatcher.h"
#include "engine/physics/PhysicsPairCache.h"
#include "engine/physics/PhysicsTreeWalk.h"
#include "engine/physics/PhysicsWorkers.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine
{

/// Contact points farther apart than this (metres) do not count as touching. Bullet keeps manifold points
/// up to its breaking threshold (2 cm) for warm starting; a resting contact sits within a millimetre or two.
inline constexpr float kTouchDistance = 0.005f;

/// One body: the Bullet rigid body and the shapes it owns, plus the settings that decide its flags.
struct PhysicsBody
{
    BodyId id = kNoBody;
    std::unique_ptr<btRigidBody> rigidBody;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children; ///< compound parts, owned here
    /// Bullet's frame is the single shape's center when a body has one unrotated shape, which keeps it a
    /// plain convex shape (no compound); this is that center in the body's local frame.
    glm::vec3 frameOffset{0.0f};
    float mass = 0.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool isTrigger = false;
    bool isEnabled = true;
    bool isInWorld = false;
    glm::bvec3 freezeRotation{false};
    int layer = 0;
    int listedLayer = -1;        ///< the layer list of Impl::layerMembers it is in while in the world; -1 for none
    std::size_t listedIndex = 0; ///< its place in that list
    std::uint32_t group = 0;
    void* user = nullptr;

    [[nodiscard]] bool IsDynamic() const { return mass > 0.0f && !isKinematic; }
    /// Same non-zero group: parts of one rigidbody, which never meet each other.
    [[nodiscard]] bool SharesGroupWith(const PhysicsBody& other) const { return group != 0 && group == other.group; }
};

/// Keeps trigger pairs and pairs with no dynamic body out of Bullet's pair cache: triggers are tested by
/// the world itself after each step, and a pair of static or kinematic bodies never needs a response.
struct PhysicsPairFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PhysicsWorld::Impl
{
    LayerMatrix matrix;
    /// With one thread: Bullet's serial world as it comes. With more: the narrow phase, the large islands'
    /// solve and the per-body loops spread over the workers (declared first, so it outlives what uses it).
    std::unique_ptr<PhysicsWorkers> workers;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<PhysicsPairCache> pairCache; ///< with more threads only; outlives the broadphase using it
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PhysicsPairFilter pairFilter;

    std::unordered_map<BodyId, std::unique_ptr<PhysicsBody>> bodies;
    /// Every body by id (null once destroyed): the lookup behind each per-body call, one load instead of a
    /// hash probe. Ids are never reused, so it only grows, by a pointer per body ever made.
    std::vector<PhysicsBody*> byId;
    std::vector<PhysicsBody*> triggers; ///< bodies with isTrigger set, in creation order
    BodyId nextId = 1;

    std::vector<ContactEvent> touching; ///< sorted by (a, b)
    std::vector<ContactEvent> enters;
    std::vector<ContactEvent> exits;
    std::vector<ContactEvent> scratch;
    std::vector<btCollisionObject*> candidates;
    std::vector<BodyId> probeHits; ///< a capsule probe's scratch
    PhysicsTreeWalk treeWalk;      ///< for queries and trigger tests, one walk at a time
    /// A manifold's touching event, if it has one.
    struct ManifoldEvent
    {
        ContactEvent event;
        bool isTouching = false;
    };
    std::vector<ManifoldEvent> manifoldEvents; ///< per manifold
    /// The last Simulate handed its loops to the workers (a crowd); otherwise they all ran on this thread.
    bool isCrowdStep = false;
    std::vector<ContactEvent> sorted; ///< room for `scratch` in sorted order, then the new `touching`
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sortKeys;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sortSpare; ///< merging room
    /// Where each event of the last step's sorted list stood before the sort.
    std::vector<std::uint32_t> lastOrder;
    /// A body in the world and its broadphase proxy (which lives while the body stays in the world): a
    /// query over sparsely filled layers (the level geometry under a fighter's feet) reads each one's box
    /// from here without going through the body and its Bullet object first.
    struct LayerMember
    {
        const btDbvtProxy* proxy = nullptr;
        PhysicsBody* body = nullptr;
        /// A static body's broadphase box, taken when the body last went into the world or was moved
        /// (nothing else moves a static body) and wide enough to hold the shape however the tree redraws
        /// its box later; a query tests the shape itself after the box, so it finds the same bodies. Read
        /// here, the level's few boxes sit side by side instead of behind two pointers each.
        btDbvtVolume box;
        bool isFixed = false; ///< `box` is kept; otherwise the box is read from the proxy's leaf
        /// The box to test a query against, or null while the body has no leaf.
        [[nodiscard]] const btDbvtVolume* Box() const
        {
            return isFixed ? &box : proxy != nullptr && proxy->leaf != nullptr ? &proxy->leaf->volume : nullptr;
        }
    };
    /// Takes a static body's box again after a move (a no-op for other bodies).
    void KeepBox(PhysicsBody& body);
    /// The bodies in the world on each layer, in no particular order: a query over sparsely filled layers
    /// tests these few directly instead of walking the tree.
    std::array<std::vector<LayerMember>, LayerMatrix::kLayerCount> layerMembers;
    /// A layer's members arranged for a query that tests them one by one: the narrow static ones by the
    /// left edge of their boxes, so a probe skips those wholly left or right of it; the rest (moving bodies,
    /// and static ones as wide as the level's floor) always tested. Made again when a member comes, goes or
    /// a static one moves.
    struct LayerIndex
    {
        bool isStale = true;
        std::vector<std::uint32_t> always; ///< members tested by every query
        std::vector<std::uint32_t> narrow; ///< the narrow static members, by left edge
        std::vector<float> narrowLeft;     ///< their left edges, rising
        float reach = 0.0f;                ///< at least the width of every narrow member
    };
    std::array<LayerIndex, LayerMatrix::kLayerCount> layerIndex;
    /// The layer's index, made again first if stale.
    const LayerIndex& IndexOf(int layer);
    /// Calls test(member) for each member of the layer whose box may reach x = left..right, among them
    /// every one that does.
    template <typename Test> void ForEachMemberNear(int layer, float left, float right, Test&& test)
    {
        const LayerIndex& index = IndexOf(layer);
        const std::vector<LayerMember>& members = layerMembers[static_cast<std::size_t>(layer)];
        for (std::uint32_t m : index.always)
        {
            test(members[m]);
        }
        const auto first = std::lower_bound(index.narrowLeft.begin(), index.narrowLeft.end(), left - index.reach);
        for (auto k = static_cast<std::size_t>(first - index.narrowLeft.begin());
             k < index.narrow.size() && index.narrowLeft[k] <= right; ++k)
        {
            test(members[index.narrow[k]]);
        }
    }
    /// How many bodies in the world are on the layers of `layerMask`.
    [[nodiscard]] std::size_t Population(int layerMask) const;

    Impl(const LayerMatrix& layerMatrix, int threadCount);
    ~Impl();

    [[nodiscard]] PhysicsBody* Find(BodyId id) const;
    /// Re-derives Bullet's mass, flags and filters from the body's settings; re-adds it to the world, which
    /// also drops its cached pairs so a changed trigger flag or layer applies from the next step.
    void Refresh(PhysicsBody& body);
    void RemoveFromWorld(PhysicsBody& body);
    /// Wakes every body whose bounds meet this one's: a sleeping body resting on something that is removed,
    /// disabled or turned trigger must fall.
    void WakeNeighbours(PhysicsBody& body);
    void Teleport(PhysicsBody& body, const btTransform& frame);
    /// A trigger's new bounds into the broadphase, as Bullet's own update but without its search for the
    /// trigger's new pairs, which the pair filter would reject one by one (see PhysicsWorldTriggerBounds.cpp).
    void UpdateTriggerBounds(btRigidBody& rb);
    /// Calls visit(leaf) for each broadphase leaf meeting lo..hi: the moving bodies' tree, then the resting
    /// ones', as Bullet's box test; stops when visit returns false.
    template <typename Visit> void ForEachLeaf(const btVector3& lo, const btVector3& hi, Visit&& visit)
    {
        const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
        if (treeWalk.Leaves(broadphase->m_sets[0], bounds, visit))
        {
            treeWalk.Leaves(broadphase->m_sets[1], bounds, visit);
        }
    }
    /// Builds the Bullet shape of a definition into `body` (shape, compound parts, frame offset).
    static void BuildShape(PhysicsBody& body, const std::vector<ShapeDef>& shapes);
    [[nodiscard]] btTransform FrameOf(const glm::vec3& position, const glm::quat& rotation,
                                      const glm::vec3& frameOffset) const;

    /// Overlap of a probe shape with every body passing the filters; ids appended to `out`, then sorted.
    void Overlap(const btCollisionShape& probeShape, const btTransform& probeFrame, int layerMask, bool includeTriggers,
                 std::vector<BodyId>& out, bool stopAtFirst);
    /// Overlap with the probe's bounds given (lo..hi must hold the whole probe).
    void OverlapWithin(const btVector3& lo, const btVector3& hi, const btCollisionShape& probeShape,
                       const btTransform& probeFrame, int layerMask, bool includeTriggers, std::vector<BodyId>& out,
                       bool stopAtFirst);
    /// Appends the ids of the `candidates` the probe touches to `out` and sorts it (stopping at the first
    /// with stopAtFirst); with no candidates `out` is left as it is.
    void TestCandidates(const btCollisionShape& probeShape, const btTransform& probeFrame, std::vector<BodyId>& out,
                        bool stopAtFirst);
    /// Fills `candidates` with the bodies passing the filters whose broadphase bounds meet lo..hi.
    void GatherCandidates(const btVector3& lo, const btVector3& hi, int layerMask, bool includeTriggers);
    [[nodiscard]] bool ShapesTouch(btCollisionObject& a, btCollisionObject& b);

    /// One ray query: the segment, its filters and the nearest hit so far (none while `hit` is null).
    struct RayCast
    {
        btVector3 from;
        btVector3 to;
        int layerMask = 0;
        bool includeTriggers = false;
        float fraction = 1.0f; ///< of from..to, to the nearest hit so far; farther hits are not looked for
        btVector3 normal{0.0f, 0.0f, 0.0f};
        const PhysicsBody* hit = nullptr;
    };
    /// The nearest body the ray meets among those passing its filters.
    void CastRay(RayCast& cast);
    /// Tests one body against the ray, keeping it when it passes the filters and is met nearer.
    static void Test(RayCast& cast, btCollisionObject& object);

    void UpdateContacts();
    void CollectCollisions();
    /// Sorts the keys of `scratch` by pair and kind, keeping the order of events of one pair; true when it
    /// also put `scratch` itself in that order (a crowd's many events, moved over the workers).
    bool SortScratch();
    void CollectTriggers();
};

/// Sets which axes the body may turn about. One that may turn about none skips Bullet's gyroscopic term,
/// which it works out for every body each step and which is zero for a body that never spins (a fighter).
inline void SetTurnableAxes(btRigidBody& rb, const glm::bvec3& freeze)
{
    rb.setAngularFactor(btVector3(freeze.x ? 0.0f : 1.0f, freeze.y ? 0.0f : 1.0f, freeze.z ? 0.0f : 1.0f));
    const int flags = rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rb.setFlags(freeze.x && freeze.y && freeze.z ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

/// Conversions between GLM and Bullet values.
inline btVector3 ToBt(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}

} // namespace engine
