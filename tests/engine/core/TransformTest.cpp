/*
 * Tests the arithmetic and the hierarchy rules of transforms, then the freshness of their world
 * matrices. The first group hangs a child under a moved, rotated and unevenly scaled parent, so
 * that a wrong order of scale, rotation and translation shows up in the numbers. The second group
 * reads the matrices of a small hierarchy, changes something in it, and compares what the
 * transforms answer with matrices multiplied out again from the local fields.
 */
#include "CoreTestKit.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;
using coretest::CoreFixture;

namespace
{
// An absolute tolerance for coordinates of about ten or less, where neighbouring floats lie
// roughly 1e-6 apart, so it leaves room for the rounding of a chain of multiplications.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

/// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, const char* what)
{
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // abs() folds -q onto q. With this tolerance, rotations up to about 1.6 degrees apart count as
    // the same.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kTolerance) << what;
}

struct TransformMaths : CoreFixture
{
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    void SetUp() override
    {
        // The base fixture is set up before anything is created in it. The child keeps its initial
        // local pose; only the parent is given values, all three scale factors different.
        CoreFixture::SetUp();
        parent = Create("Parent");
        child = Create("Child", parent);
        Transform& p = parent->transform();
        p.localPosition = {1.0f, 2.0f, 3.0f};
        p.localRotation = Quat::Euler(10.0f, 40.0f, 25.0f);
        p.localScale = {2.0f, 0.5f, 3.0f};
    }
};
} // namespace

TEST_F(TransformMaths, WorldPositionRoundTripsThroughRotatedNonUniformParent)
{
    Transform& c = child->transform();
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {5.0f, -2.0f, 7.5f}, {-3.0f, 4.0f, 0.25f}};
    for (const Vector3& world : points)
    {
        // Setting a world position has to undo the parent's translation, rotation and scale to
        // arrive at localPosition. The checks below confirm that value from both directions, not
        // just through the getter.
        c.SetPosition(world);
        ExpectNear(c.position(), world, "position after SetPosition");
        ExpectNear(parent->transform().TransformPoint(c.localPosition), world, "parent maps local to world");
        ExpectNear(parent->transform().InverseTransformPoint(world), c.localPosition, "and back");
    }
    // Local offsets are scaled per axis, then rotated, then moved.
    c.localPosition = {1.0f, 0.0f, 0.0f};
    const Transform& p = parent->transform();
    // The offset (1, 0, 0) times the scale (2, 0.5, 3) is (2, 0, 0), which is then turned and
    // added to the parent's position. Rotating before scaling would give a different point.
    ExpectNear(c.position(), p.localPosition + p.localRotation * Vector3(2.0f, 0.0f, 0.0f), "scaled offset");
}

TEST_F(TransformMaths, WorldRotationRoundTripsAndAxesFollowIt)
{
    Transform& c = child->transform();
    const Quaternion world = Quat::Euler(-30.0f, 120.0f, 5.0f);
    c.SetRotation(world);
    ExpectSameRotation(c.rotation(), world, "rotation after SetRotation");
    // World rotation is the product of the rotations alone; the parent's uneven scale must not
    // leak into it.
    ExpectSameRotation(parent->transform().rotation() * c.localRotation, world, "parent times local");
    ExpectNear(c.forward(), world * Vector3(0, 0, 1), "forward is +Z");
    ExpectNear(c.right(), world * Vector3(1, 0, 0), "right is +X");
    ExpectNear(c.up(), world * Vector3(0, 1, 0), "up is +Y");
    // Axes taken from the columns of a world matrix could be skewed here, since a rotated child
    // under an uneven scale is sheared. Perpendicular axes show that they follow the rotation.
    EXPECT_NEAR(glm::dot(c.forward(), c.right()), 0.0f, kTolerance);
    ExpectNear(glm::cross(c.up(), c.forward()), c.right(), "left-handed basis: up x forward = right");
    // The vector is about 2.26 long, so a conversion that normalised its result would fail the
    // round trip.
    ExpectNear(c.InverseTransformDirection(c.TransformDirection({0.3f, -1.0f, 2.0f})), {0.3f, -1.0f, 2.0f},
               "direction round trip");
}

TEST_F(TransformMaths, SetParentKeepsWorldPoseUnlessAskedNotTo)
{
    GameObject* mover = Create("Mover");
    Transform& m = mover->transform();
    m.localPosition = {4.0f, -1.0f, 2.0f};
    m.localRotation = Quat::Euler(0.0f, 30.0f, 0.0f);
    m.localScale = {1.0f, 2.0f, 1.0f};
    // The world pose is recorded while the mover has no parent, before SetParent rewrites its
    // local values.
    const Vector3 worldPos = m.position();
    const Quaternion worldRot = m.rotation();

    // An axis-aligned parent scale keeps the world scale exactly representable.
    GameObject* holder = Create("Holder");
    holder->transform().localPosition = {-2.0f, 5.0f, 1.0f};
    holder->transform().localRotation = Quat::Euler(0.0f, 90.0f, 0.0f);
    holder->transform().localScale = {2.0f, 2.0f, 2.0f};

    // Keeping the world pose means solving for new local values. The offset from the holder is (6,
    // -6, 1); turned back by 90 degrees about Y it is (-1, -6, 6), and halved by the scale it
    // gives a local position of (-0.5, -3, 3).
    m.SetParent(&holder->transform());
    ExpectNear(m.position(), worldPos, "world position kept");
    ExpectSameRotation(m.rotation(), worldRot, "world rotation kept");
    ExpectNear(m.lossyScale(), {1.0f, 2.0f, 1.0f}, "world scale kept");
    ExpectNear(m.localScale, {0.5f, 1.0f, 0.5f}, "local scale divided by the parent's");

    const Vector3 local = m.localPosition;
    // With false the local numbers stay as they are and are read relative to the new parent, so
    // the world pose is free to jump.
    m.SetParent(&child->transform(), false);
    ExpectNear(m.localPosition, local, "local position kept without worldPositionStays");
    EXPECT_EQ(m.parent(), &child->transform());
    // The move must also take the mover out of the old parent's child list, otherwise the holder
    // would still count one.
    EXPECT_EQ(holder->transform().childCount(), 0);
}

TEST_F(TransformMaths, ZeroScaleParentGivesFiniteLocalValues)
{
    GameObject* panel = Create("Panel");
    panel->transform().localPosition = {3.0f, 1.0f, 0.0f};
    panel->transform().localScale = {0.0f, 0.0f, 0.0f};
    GameObject* item = Create("Item");
    item->transform().localPosition = {5.0f, 1.0f, 0.0f};
    // The item keeps its world pose by default, but no local offset can reach (5, 1, 0) through a
    // scale of zero. Dividing by that scale would give infinity or NaN, which would then spread to
    // whatever is computed from the item.
    item->transform().SetParent(&panel->transform());
    const Vector3 local = item->transform().localPosition;
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    ExpectNear(item->transform().position(), {3.0f, 1.0f, 0.0f}, "a flattened parent holds its children at its origin");
    // With the scale back at 1 the item's world position shows its stored offset directly: it is
    // zero, so nothing jumps away when a flattened panel opens.
    panel->transform().localScale = {1.0f, 1.0f, 1.0f};
    ExpectNear(item->transform().position(), {3.0f, 1.0f, 0.0f}, "and they grow out from there");

    panel->transform().localScale = {2.0f, 0.0f, 1.0f};
    item->transform().SetPosition({7.0f, 4.0f, 2.0f});
    // The offset from the panel is (4, 3, 2). X gives 4 / 2 = 2 and Z gives 2 / 1 = 2, while the
    // flat Y axis takes 0 instead of 3 / 0.
    ExpectNear(item->transform().localPosition, {2.0f, 0.0f, 2.0f}, "the axes that are not flat still invert");
}

TEST_F(TransformMaths, SetParentRefusesCycles)
{
    GameObject* grandChild = Create("GrandChild", child);
    // A refused call leaves the hierarchy untouched. If a loop were let in, a walk up the parents,
    // such as root(), would never reach a null parent and so never end.
    parent->transform().SetParent(&grandChild->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    parent->transform().SetParent(&parent->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(grandChild->transform().root(), &parent->transform());
}

TEST_F(TransformMaths, FindWalksChildNamesAndLookAtFaces)
{
    GameObject* hand = Create("Hand_R", child);
    // A path given to a transform starts at its children and leaves out its own name, whereas the
    // scene's Find begins with the name of the top object.
    EXPECT_EQ(parent->transform().Find("Child/Hand_R"), &hand->transform());
    // A path that matches only in part yields null, not the last object that did match.
    EXPECT_EQ(parent->transform().Find("Child/Nope"), nullptr);
    EXPECT_EQ(engine->ActiveScene().Find("Parent/Child/Hand_R"), hand);

    GameObject* eye = Create("Eye");
    eye->transform().localPosition = {1.0f, 1.0f, 1.0f};
    // The target is straight behind, at an offset of (0, 0, -5), which is a half turn from +Z.
    // Many half turns reach that direction, so the check on up is what singles out the one about
    // Y.
    eye->transform().LookAt(Vector3(1.0f, 1.0f, -4.0f));
    ExpectNear(eye->transform().forward(), {0.0f, 0.0f, -1.0f}, "looks at the point");
    ExpectNear(eye->transform().up(), {0.0f, 1.0f, 0.0f}, "keeps world up");
}

namespace
{
// The world matrix built from scratch up the chain, the way a transform with no cache would.
Matrix4 FreshWorld(const Transform& t)
{
    // Matrices act on column vectors, so the rightmost factor, the scale, applies first. The
    // results are compared with == below, so regrouping these factors could change the last bits
    // and fail the test.
    const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) *
                          glm::scale(Matrix4(1.0f), t.localScale);
    return t.parent() != nullptr ? FreshWorld(*t.parent()) * local : local;
}

// Multiplies quaternions up the chain without touching scale, so it still has an answer where the
// world matrix is flattened.
Quaternion FreshRotation(const Transform& t)
{
    return t.parent() != nullptr ? FreshRotation(*t.parent()) * t.localRotation : t.localRotation;
}

// One change to the hierarchy root > mid > leaf, with `other` standing apart as a possible new
// parent. An act may destroy mid, but leaf, root and other must survive because they are read
// afterwards.
struct CacheCase
{
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other)> act;
};

using TransformCache = CoreFixture;
} // namespace

TEST_F(TransformCache, WorldMatricesNeverGoStaleWhateverChangesUpTheChain)
{
    const CacheCase cases[] = {
        {"leaf position field", [](auto&, auto&, auto& leaf, auto&) { leaf.transform().localPosition.x += 1.0f; }},
        {"root rotation field",
         [](auto& root, auto&, auto&, auto&) { root.transform().localRotation = Quat::Euler(0, 30, 0); }},
        {"middle scale field",
         [](auto&, auto& mid, auto&, auto&) {
             mid.transform().localScale = {2.0f, 1.0f, 0.5f};
         }},
        {"root moved in world space",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetPosition({9, 9, 9});
         }},
        {"middle turned by its field", [](auto&, auto& mid, auto&, auto&) { mid.transform().localRotation.w = 0.5f; }},
        {"middle turned in world space",
         [](auto&, auto& mid, auto&, auto&) { mid.transform().SetRotation(Quat::Euler(10, 20, 30)); }},
        {"middle re-parented keeping its local pose",
         [](auto&, auto& mid, auto&, auto& other) { mid.transform().SetParent(&other.transform(), false); }},
        {"middle re-parented keeping its world pose",
         [](auto&, auto& mid, auto&, auto& other) { mid.transform().SetParent(&other.transform(), true); }},
        {"leaf taken out to the top", [](auto&, auto&, auto& leaf, auto&) { leaf.transform().SetParent(nullptr); }},
        {"changed and changed back",
         [](auto& root, auto&, auto&, auto&)
         {
             // The reads between the two changes let root and mid take up the intermediate pose,
             // while leaf is not read. Once the fields are back, leaf must agree with them
             // whatever its ancestors held in between.
             root.transform().localPosition.y = 50.0f;
             root.transform().localRotation = Quat::Euler(0, 0, 40);
             (void)root.transform().localToWorldMatrix();
             (void)root.transform().GetChild(0)->rotation();
             root.transform().localPosition.y = 0.0f;
             root.transform().localRotation = Quat::identity;
         }},
        {"old parent destroyed, a new one takes its place",
         [](auto&, auto& mid, auto& leaf, auto& other)
         {
             // Leaf is moved off mid before mid is destroyed, since the checks still need it. The
             // new object may be given the freed one's address, so recognising a parent by its
             // pointer alone could mistake it for the old one.
             leaf.transform().SetParent(&other.transform(), false);
             Engine::Get().DestroyImmediate(&mid);
             GameObject* fresh = Engine::Get().CreateGameObject("Fresh");
             fresh->transform().localPosition = {-3.0f, 1.0f, 2.0f};
             leaf.transform().SetParent(&fresh->transform(), false);
         }},
        {"scaled to zero", [](auto&, auto& mid, auto&, auto&) { mid.transform().localScale = Vector3(0.0f); }},
    };
    for (const CacheCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameObject* root = Create("Root");
        GameObject* mid = Create("Mid", root);
        GameObject* leaf = Create("Leaf", mid);
        GameObject* other = Create("Other");
        // Under an unrotated, unscaled root, mid's quarter turn about Y carries the leaf's offset
        // (0, 0, 1) to (1, 0, 0), so the leaf starts at (2, 1, -2) in the world.
        root->transform().localPosition = {1.0f, 0.0f, -2.0f};
        mid->transform().localRotation = Quat::Euler(0.0f, 90.0f, 0.0f);
        mid->transform().localPosition = {0.0f, 1.0f, 0.0f};
        leaf->transform().localPosition = {0.0f, 0.0f, 1.0f};
        other->transform().localScale = Vector3(3.0f);
        other->transform().localRotation = Quat::Euler(45.0f, 0.0f, 0.0f);
        // Read every matrix first, so a cache that misses the change below would be caught serving it.
        const std::vector<Transform*> all{&root->transform(), &mid->transform(), &leaf->transform(),
                                          &other->transform()};
        for (const Transform* t : all)
        {
            (void)t->worldToLocalMatrix();
            (void)t->position();
            (void)t->forward();
        }
        c.act(*root, *mid, *leaf, *other);
        const Transform& l = leaf->transform();
        // Exact equality is intended: a tolerance could let a slightly outdated matrix pass.
        EXPECT_TRUE(l.localToWorldMatrix() == FreshWorld(l));
        EXPECT_TRUE(l.rotation() == FreshRotation(l));
        // Column 3 of a glm matrix holds the translation.
        ExpectNear(l.position(), Vector3(FreshWorld(l)[3]), c.what);
        // A middle scaled to zero makes the determinant 0, and then there is no inverse to compare
        // with.
        if (std::fabs(glm::determinant(FreshWorld(l))) > 1e-6f)
        {
            EXPECT_TRUE(l.worldToLocalMatrix() == glm::inverse(FreshWorld(l)));
            ExpectNear(l.InverseTransformPoint(l.TransformPoint({1.0f, 2.0f, 3.0f})), {1.0f, 2.0f, 3.0f}, c.what);
        }
        // Mid is left out because one case has destroyed it; for the same reason `all` is not used
        // after the act.
        for (const Transform* t : {&root->transform(), &other->transform()})
        {
            EXPECT_TRUE(t->localToWorldMatrix() == FreshWorld(*t)) << t->gameObject()->name;
            EXPECT_TRUE(t->rotation() == FreshRotation(*t)) << t->gameObject()->name;
        }
    }
}
