/*
 * Tests how colliders turn their fields and transforms into shapes in the physics world. Expected
 * bounds are written out by hand and then confirmed with overlap probes, so the reported box and
 * the simulated body are checked against each other. Further tests change fields, layers, parents
 * and poses between steps and query again, since a change counts only once it has reached the
 * body. The last one feeds negative sizes through the scene loader and reads the error text.
 */
#include "engine/physics/Collider.h"

#include "PhysicsFixture.h"

namespace engine
{
namespace
{
using ColliderTest = PhysicsFixture;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST_F(ColliderTest, BoundsAreTheWorldBoxAroundTheShape)
{
    struct Case
    {
        const char* what;
        // Runs after the object has been posed, and adds the collider with its fields filled in.
        std::function<Collider*(GameObject&)> make;
        Vector3 position;
        Vector3 eulerDegrees;
        Vector3 scale;
        // Expected centre and half sizes of the box along the world axes, not the collider's own.
        Vector3 center;
        Vector3 extents;
    };
    const Case cases[] = {
        {"standing fighter capsule",
         [](GameObject& go)
         {
             // The height includes the round caps, so half of 1.8 is the extent of 0.9. The centre
             // raised by the same 0.9 puts the lowest point at the object's origin.
             auto* c = go.AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             c->height = 1.8f;
             c->center = {0.0f, 0.9f, 0.0f};
             return c;
         },
         {1.0f, 0.0f, 2.0f},
         Vector3(0.0f),
         Vector3(1.0f),
         {1.0f, 0.9f, 2.0f},
         {0.3f, 0.9f, 0.3f}},
        {"capsule laid along X",
         [](GameObject& go)
         {
             // A quarter turn about Z lays the capsule's long Y axis along X, which swaps the
             // extents 0.9 and 0.3.
             auto* c = go.AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             c->height = 1.8f;
             return c;
         },
         Vector3(0.0f),
         {0.0f, 0.0f, 90.0f},
         Vector3(1.0f),
         Vector3(0.0f),
         {0.9f, 0.3f, 0.3f}},
        {"box turned a quarter about Y",
         [](GameObject& go)
         {
             // The turn takes the centre (1, 0, 0) to (0, 0, -1), and the half sizes (2, 0.5, 1)
             // trade X and Z to become (1, 0.5, 2).
             auto* c = go.AddComponent<BoxCollider>();
             c->size = {4.0f, 1.0f, 2.0f};
             c->center = {1.0f, 0.0f, 0.0f};
             return c;
         },
         Vector3(0.0f),
         {0.0f, 90.0f, 0.0f},
         Vector3(1.0f),
         {0.0f, 0.0f, -1.0f},
         {1.0f, 0.5f, 2.0f}},
        {"scaled box",
         [](GameObject& go)
         {
             // Scale applies to the centre offset as well as to the size: 0.5 * 3 lifts the centre
             // to 1.5.
             auto* c = go.AddComponent<BoxCollider>();
             c->center = {0.0f, 0.5f, 0.0f};
             return c;
         },
         Vector3(0.0f),
         Vector3(0.0f),
         {2.0f, 3.0f, 1.0f},
         {0.0f, 1.5f, 0.0f},
         {1.0f, 1.5f, 0.5f}},
        {"sphere grows with its largest scale",
         [](GameObject& go)
         {
             // A sphere stays round under an uneven scale, so the largest factor is used on all
             // axes: 0.5 * 2 = 1.
             auto* c = go.AddComponent<SphereCollider>();
             c->radius = 0.5f;
             return c;
         },
         {0.0f, 3.0f, 0.0f},
         Vector3(0.0f),
         {1.0f, 2.0f, 1.0f},
         {0.0f, 3.0f, 0.0f},
         Vector3(1.0f)},
    };
    for (const Case& c : cases)
    {
        GameObject* go = engine.CreateGameObject(c.what);
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles(c.eulerDegrees);
        go->transform().localScale = c.scale;
        const Collider* collider = c.make(*go);
        ExpectNear(collider->bounds().center, c.center, std::string(c.what) + ": center");
        ExpectNear(collider->bounds().extents, c.extents, std::string(c.what) + ": extents");
        // The body is built from the same shape: a probe just inside the bounds' top face finds it, one
        // just above does not (every case's top face is flat or a cap tip on the axis).
        Physics::SyncTransforms();
        // The probes have a radius of 0.01 and sit 0.02 from the top, so one spans 0.01 to 0.03
        // below it and the other the same range above. Neither touches the surface itself.
        const Vector3 top = collider->bounds().center + Vector3(0.0f, collider->bounds().extents.y, 0.0f);
        EXPECT_EQ(Physics::OverlapSphere(top - Vector3(0.0f, 0.02f, 0.0f), 0.01f).size(), 1u) << c.what;
        EXPECT_TRUE(Physics::OverlapSphere(top + Vector3(0.0f, 0.02f, 0.0f), 0.01f).empty()) << c.what;
        // Several cases sit around the origin, so an object left behind could be counted by the
        // next case's probe.
        engine.DestroyImmediate(go);
    }
}

TEST_F(ColliderTest, AttachedRigidbodyIsTheNearestEnabledOneAbove)
{
    GameObject* root = engine.CreateGameObject("Root");
    auto* rootBody = root->AddComponent<Rigidbody>();
    auto* rootShape = root->AddComponent<CapsuleCollider>();
    GameObject* hand = engine.CreateGameObject("Hand", &root->transform());
    auto* handBox = hand->AddComponent<BoxCollider>();
    GameObject* ball = engine.CreateGameObject("Ball", &hand->transform());
    auto* ballBody = ball->AddComponent<Rigidbody>();
    auto* ballShape = ball->AddComponent<SphereCollider>();
    // Has no rigidbody on it or above it, which is the case that answers null.
    auto* wall = Block("Wall", {5.0f, 0.0f, 0.0f}, Vector3(1.0f))->GetComponent<BoxCollider>();

    EXPECT_EQ(rootShape->attachedRigidbody(), rootBody);
    EXPECT_EQ(handBox->attachedRigidbody(), rootBody) << "a child's collider belongs to the body above it";
    EXPECT_EQ(ballShape->attachedRigidbody(), ballBody) << "unless it has a nearer one";
    EXPECT_EQ(wall->attachedRigidbody(), nullptr);
    // With the ball's own body disabled the search goes on upwards, past the hand, which has none,
    // to the root. No step is needed for the answer to change.
    ballBody->SetEnabled(false);
    EXPECT_EQ(ballShape->attachedRigidbody(), rootBody);
}

TEST_F(ColliderTest, FieldsChangedAtRunTimeApplyAtTheNextStep)
{
    Floor();
    GameObject* crate = Block("Crate", {0.0f, 0.5f, 0.0f}, Vector3(1.0f), Layers::NameToLayer("DestroyableObject"));
    auto* box = crate->GetComponent<BoxCollider>();
    const int destroyable = LayerMask::GetMask("DestroyableObject");
    const int enemy = LayerMask::GetMask("Enemy");

    // The box now reaches 1.5 m from its centre instead of 0.5, so a probe at x = 1.3 can only
    // find the new size. Asking on both layers shows that the collider left the old one as well as
    // joining the new one.
    box->size = Vector3(3.0f);
    crate->SetLayer(Layers::NameToLayer("Enemy"));
    Steps(1);
    EXPECT_EQ(Physics::OverlapSphere({1.3f, 0.5f, 0.0f}, 0.1f, enemy).size(), 1u) << "grown and moved to Enemy";
    EXPECT_TRUE(Physics::OverlapSphere({1.3f, 0.5f, 0.0f}, 0.1f, destroyable).empty());

    // A solid box turned trigger stops holding up what rests on it, and reports it instead.
    GameObject* hero = Fighter("Hero", {0.0f, 2.0f, 0.0f});
    // Added before the box becomes a trigger, so that the probe is there to record the entry. The
    // count of 1 below also rules out a repeat on later steps.
    crate->AddComponent<ContactProbe>();
    Steps(60);
    EXPECT_NEAR(hero->transform().position().y, 2.0f, 0.02f) << "standing on the crate";
    box->isTrigger = true;
    Steps(60);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.02f) << "fell through onto the floor";
    EXPECT_EQ(crate->GetComponent<ContactProbe>()->Count("TriggerEnter:Hero"), 1);
}

// Between two steps a collider (two levels down, so its pose and scale come through its parents) may change
// in any of these ways; each must reach its body, whatever the steps before had already sent.
TEST_F(ColliderTest, EveryChangeBetweenStepsReachesTheBody)
{
    struct Case
    {
        const char* what;
        std::function<void(GameObject& grand, GameObject& parent, GameObject& self)> change;
        Vector3 found;  ///< a point the changed collider covers
        Vector3 missed; ///< a point it covered before and no longer does (on its old layer, if re-layered)
        const char* layer = "Default";
    };
    const Case cases[] = {
        {"resized",
         [](GameObject&, GameObject&, GameObject& self) {
             // X now reaches 1.5 and so covers 1.3, while Z shrinks to 0.25 and gives up 0.45. One
             // resize is thus seen both growing and shrinking.
             self.GetComponent<BoxCollider>()->size = {3.0f, 1.0f, 0.5f};
         },
         {1.3f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.45f}},
        {"centre moved",
         [](GameObject&, GameObject&, GameObject& self) {
             self.GetComponent<BoxCollider>()->center = {2.0f, 0.0f, 0.0f};
         },
         {2.0f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.0f}},
        {"moved by its grandparent",
         [](GameObject& grand, GameObject&, GameObject&) { grand.transform().localPosition.z = 5.0f; },
         {0.0f, 0.5f, 5.0f},
         {0.0f, 0.5f, 0.0f}},
        {"turned by its parent",
         [](GameObject&, GameObject& parent, GameObject&) {
             // The quarter turn about Z swings the box's centre from (0, 0.5) to (-0.5, 0), so it
             // covers x from -1 to 0. The point at x = 0.4 is left outside.
             parent.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
         },
         {-0.8f, 0.0f, 0.0f},
         {0.4f, 0.9f, 0.0f}},
        {"shrunk by its grandparent's scale",
         [](GameObject& grand, GameObject&, GameObject&) {
             // Half the width falls from 0.5 to 0.125, which uncovers x = 0.4. The centre lies on
             // the grandparent's axis and stays covered.
             grand.transform().localScale = {0.25f, 1.0f, 1.0f};
         },
         {0.0f, 0.5f, 0.0f},
         {0.4f, 0.5f, 0.0f}},
        {"moved to another parent",
         [](GameObject&, GameObject&, GameObject& self)
         {
             GameObject* elsewhere = Engine::Get().CreateGameObject("Elsewhere");
             elsewhere->transform().localPosition = {-6.0f, 0.0f, 0.0f};
             // The local offset (0, 0.5, 0) is kept, so the box lands at (-6, 0.5, 0).
             self.transform().SetParent(&elsewhere->transform(), false);
         },
         {-6.0f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.0f}},
        {"re-layered",
         [](GameObject&, GameObject&, GameObject& self) { self.SetLayer(Layers::NameToLayer("Enemy")); },
         {0.0f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.0f},
         "Enemy"},
        {"moved while disabled, then enabled",
         [](GameObject&, GameObject& parent, GameObject& self)
         {
             auto* box = self.GetComponent<BoxCollider>();
             // The sync after disabling and the one after the move both run while the collider is
             // off. Enabling it must therefore bring in the parent's present pose, not the one
             // last sent.
             box->SetEnabled(false);
             Physics::SyncTransforms();
             parent.transform().localPosition.x = 3.0f;
             Physics::SyncTransforms();
             box->SetEnabled(true);
         },
         {3.0f, 0.5f, 0.0f},
         {0.0f, 0.5f, 0.0f}},
        {"moved by the kinematic rigidbody above it",
         [](GameObject&, GameObject& parent, GameObject&)
         {
             auto* body = parent.AddComponent<Rigidbody>();
             body->isKinematic = true;
             // Takes in the new rigidbody before the move is requested. MovePosition is then
             // carried out by the step that follows, and the box keeps its 0.5 m offset above the
             // body.
             Physics::SyncTransforms();
             body->MovePosition({0.0f, 0.0f, -4.0f});
         },
         {0.0f, 0.5f, -4.0f},
         {0.0f, 0.5f, 0.0f}},
    };
    const int before = LayerMask::GetMask("Default");
    for (const Case& c : cases)
    {
        GameObject* grand = engine.CreateGameObject("Grand");
        GameObject* parent = engine.CreateGameObject("Parent", &grand->transform());
        GameObject* self = Block("Self", {0.0f, 0.5f, 0.0f}, Vector3(1.0f));
        self->transform().SetParent(&parent->transform());
        // Equal to `before` except in the re-layered case. There the found and missed points are
        // the same, and only the mask tells the two answers apart.
        const int after = LayerMask::GetMask(c.layer);
        Steps(2); // the body is sent, and the step after finds nothing new to send
        // Confirms the starting state, without which an empty result at the missed point would
        // prove nothing. A count of exactly one also shows that the previous case left no box
        // here.
        ASSERT_EQ(Physics::OverlapSphere({0.0f, 0.5f, 0.0f}, 0.05f, before).size(), 1u) << c.what;

        c.change(*grand, *parent, *self);
        Steps(1);
        EXPECT_EQ(Physics::OverlapSphere(c.found, 0.05f, after).size(), 1u) << c.what << ": an overlap there";
        // The ray starts 3 m above the point and is 3 m long, so it must meet the box by the time
        // it reaches the point.
        EXPECT_TRUE(Physics::Raycast(c.found + Vector3(0.0f, 3.0f, 0.0f), Vec3::down, 3.0f, after))
            << c.what << ": a ray down onto it";
        EXPECT_TRUE(Physics::OverlapSphere(c.missed, 0.05f, before).empty()) << c.what << ": where it was";
        engine.DestroyImmediate(grand);
        // In the case with another parent the box no longer hangs under `grand`, so destroying
        // that alone would leave it in the world for the next case.
        if (GameObject* elsewhere = FindGameObject("Elsewhere"))
        {
            engine.DestroyImmediate(elsewhere);
        }
    }
}

TEST_F(ColliderTest, ANegativeSizeInAContentFileFailsTheLoadNamingTheField)
{
    struct Case
    {
        // A JSON fragment for a single component, spliced into a whole scene document below and
        // also used as the trace text.
        const char* component;
        const char* field;
    };
    // One bad number is enough: in the box only Y is negative, and each capsule sets just the
    // field under test.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "size"},
        {R"({"type": "CapsuleCollider", "radius": -0.3})", "radius"},
        {R"({"type": "CapsuleCollider", "height": -2})", "height"},
        {R"({"type": "SphereCollider", "radius": -1})", "radius"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.component);
        const Json doc =
            Json::parse(std::string(R"({"objects": [{"name": "Crate", "components": [)") + c.component + "]}]}");
        std::string error;
        // The document is passed in memory; "arena.json" is the name the message must repeat,
        // followed by the object and the field, so that an author can find the value.
        EXPECT_FALSE(engine.LoadSceneJson(doc, "arena.json", &error));
        EXPECT_NE(error.find("arena.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Crate"), std::string::npos) << error;
        // The dot before and the quote after pin the field down as the last part of a quoted path,
        // such as .size', so the bare word elsewhere in the message does not count.
        EXPECT_NE(error.find(std::string(".") + c.field + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("negative"), std::string::npos) << error;
    }
}

} // namespace engine
