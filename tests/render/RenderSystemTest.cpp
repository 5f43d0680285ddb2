// The scene walk of the render system, headless: which camera, light and settings a frame uses and which
// draws it would hand to the GPU.

#include "RenderTestScene.h"

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/StickFigureRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/epsilon.hpp>

namespace engine::test
{
namespace
{
// A stick figure is one capsule per bone plus its head.
constexpr int kFigureCapsules = JointCount;

// count_if returns a signed difference type, and the cast lets the tests compare the result with
// plain int counts.
int CountMeshes(const FrameDrawList& frame, MeshKind kind)
{
    return static_cast<int>(
        std::count_if(frame.meshes.begin(), frame.meshes.end(), [kind](const MeshDraw& d) { return d.kind == kind; }));
}

// Compares all four channels, alpha included, each within 1e-4, so float rounding does not matter
// while clearly different colours never match.
bool HasMeshOfColour(const FrameDrawList& frame, const glm::vec4& colour)
{
    return std::any_of(frame.meshes.begin(), frame.meshes.end(),
                       [&colour](const MeshDraw& d)
                       { return glm::all(glm::epsilonEqual(d.instance.colour, colour, 1e-4f)); });
}

// glm matrices are column-major, so column 3 holds the translation; the conversion to Vector3
// drops its w.
Vector3 Translation(const MeshInstance& instance)
{
    return Vector3(instance.model[3]);
}

// Helpers for building small scenes in code. A test changes components through the returned
// pointers, calls engine.Step() to walk the scene, and only then reads Frame(), which describes
// the last walked frame and not the current state of the objects.
class RenderSystemWalk : public RenderScene
{
protected:
    MeshRenderer* AddMesh(const std::string& name, const Color& color, Transform* parent = nullptr)
    {
        GameObject* go = engine.CreateGameObject(name, parent);
        auto* mesh = go->AddComponent<MeshRenderer>();
        mesh->color = color;
        return mesh;
    }
    Camera* AddCamera(const std::string& name, float depth)
    {
        auto* camera = engine.CreateGameObject(name)->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
};

// Checks the whole walk on one fixture. A drawable is counted once however many draws it emits:
// each figure adds 1 to the drawable count but kFigureCapsules to the meshes, so 1 floor + 1 crate
// + 2 figures + 2 blobs + 1 spark system make 7. The crate's shadow is a third blob without a
// drawable of its own.
TEST_F(RenderSystemWalk, ArenaFrameHoldsEveryDrawOfTheScene)
{
    LoadScene("arena.json");
    engine.Step();

    const FrameDrawList& frame = Frame();
    auto* camera = Find("Main Camera")->GetComponent<Camera>();
    EXPECT_EQ(Render().LastCamera(), camera);
    EXPECT_EQ(Render().LastDrawableCount(), 7) << "floor, crate, two figures, two blobs, sparks";
    EXPECT_EQ(frame.clearColour, glm::vec4(0.62f, 0.80f, 0.95f, 1.0f)) << "a drawing camera clears with its own colour";
    EXPECT_EQ(CountMeshes(frame, MeshKind::Plane), 1) << "floor";
    EXPECT_EQ(CountMeshes(frame, MeshKind::Box), 1) << "crate";
    EXPECT_EQ(CountMeshes(frame, MeshKind::Capsule), 2 * kFigureCapsules) << "two stick figures";
    EXPECT_EQ(frame.outlines.size(), 2u * kFigureCapsules) << "both figures are outlined";
    EXPECT_EQ(frame.shadows.size(), 3u) << "two fighter blobs and the crate's";
    EXPECT_EQ(frame.particles.size(), 24u) << "the spark burst";

    const Vector3 sun = Find("Sun")->transform().forward();
    // The direction comes out of a rotation, so it is compared by distance; the fog values below
    // are passed through and can be compared exactly.
    EXPECT_LT(glm::distance(frame.light.direction, sun), 1e-5f) << "light travels along the sun's forward";
    EXPECT_EQ(frame.light.ambient, Vector3(0.36f, 0.40f, 0.48f));
    EXPECT_EQ(frame.light.fogStart, 15.0f);
    EXPECT_EQ(frame.light.fogEnd, 60.0f);
    EXPECT_EQ(frame.view, camera->ViewMatrix());

    // The crate's blob lies on the floor under its bounds (1.2 m box centred 0.6 m up).
    const bool hasCrateShadow =
        std::any_of(frame.shadows.begin(), frame.shadows.end(),
                    [](const MeshInstance& s)
                    {
                        const Vector3 at = Translation(s);
                        // The crate stands at x 3.4, z -2.5. The looser bound on y leaves room for
                        // a blob lifted slightly off the floor.
                        return std::abs(at.x - 3.4f) < 1e-4f && std::abs(at.z + 2.5f) < 1e-4f && std::abs(at.y) < 0.05f;
                    });
    EXPECT_TRUE(hasCrateShadow);
}

// Of the depths 0, 3, 9, 7 and 3, the two highest belong to cameras that cannot draw, which leaves
// a tie at 3.
TEST_F(RenderSystemWalk, EnabledCameraWithHighestDepthIsDrawnThrough)
{
    AddCamera("Low", 0.0f);
    Camera* chosen = AddCamera("Chosen", 3.0f);
    // The two rejected cameras cover different switches: here the component is off on an active
    // object, on the next one the component is on but its object is inactive.
    AddCamera("Disabled", 9.0f)->SetEnabled(false);
    AddCamera("Inactive", 7.0f)->gameObject()->SetActive(false);
    // Created after Chosen with the same depth, so a walk that replaced its pick on an equal depth
    // would end up here.
    AddCamera("Tie", 3.0f);
    // Moves Chosen away from the origin where the other cameras stay, so that the view matrix
    // check can tell them apart.
    chosen->transform()->localPosition = {1.0f, 2.0f, 3.0f};
    engine.Step();
    EXPECT_EQ(Render().LastCamera(), chosen) << "ties go to the camera found first";
    EXPECT_EQ(Frame().view, chosen->ViewMatrix());
}

// Four meshes are created and two may be drawn. The hidden ones are grey, so a wrong draw shows up
// in the count and cannot pass for red or green.
TEST_F(RenderSystemWalk, HiddenDrawablesAreSkippedAndPersistentOnesDrawn)
{
    AddCamera("Camera", 0.0f);
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    MeshRenderer* shown = AddMesh("Shown", red);
    AddMesh("Disabled", grey)->SetEnabled(false);
    GameObject* hiddenParent = engine.CreateGameObject("HiddenParent");
    // This mesh and its own object stay switched on; only the parent is inactive, so the walk has
    // to take the state of ancestors into account.
    AddMesh("UnderHidden", grey, &hiddenParent->transform());
    hiddenParent->SetActive(false);
    engine.DontDestroyOnLoad(AddMesh("Kept", green)->gameObject());
    engine.Step();
    EXPECT_EQ(Frame().meshes.size(), 2u);
    EXPECT_TRUE(HasMeshOfColour(Frame(), {1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(HasMeshOfColour(Frame(), {0.0f, 1.0f, 0.0f, 1.0f})) << "objects kept across loads are drawn";

    // Switching a drawable off hides it from the next frame on (how blinking works).
    shown->SetEnabled(false);
    engine.Step();
    EXPECT_EQ(Frame().meshes.size(), 1u);
    EXPECT_FALSE(HasMeshOfColour(Frame(), {1.0f, 0.0f, 0.0f, 1.0f}));
}

// With no camera the clear colour has to come from the scene's RenderSettings instead. The prop is
// there to prove that meshes are skipped, not merely absent.
TEST_F(RenderSystemWalk, WithoutCameraOnlyUiIsDrawnOverTheSceneBackground)
{
    auto* look = engine.CreateGameObject("Look")->AddComponent<RenderSettings>();
    look->backgroundColor = {0.2f, 0.1f, 0.3f, 1.0f};
    AddMesh("Prop", {1.0f, 1.0f, 1.0f, 1.0f});
    Render().SetOverlaySource(
        [](std::vector<UiDrawCommand>& out)
        {
            // Only the rectangle is set; the quad keeps its default sprite and still yields two
            // triangles, hence the 6 vertices below.
            UiDrawCommand quad;
            quad.rect = {10.0f, 10.0f, 100.0f, 40.0f};
            out.push_back(quad);
        });
    engine.Step();
    EXPECT_EQ(Render().LastCamera(), nullptr);
    EXPECT_TRUE(Frame().meshes.empty());
    EXPECT_EQ(Frame().clearColour, glm::vec4(0.2f, 0.1f, 0.3f, 1.0f));
    EXPECT_EQ(Frame().uiVertices.size(), 6u) << "one UI quad";
}

// Puts one widget and one overlay quad in the same frame. UI vertices are drawn in list order, so
// whatever comes last ends up on top.
TEST_F(RenderSystemWalk, CanvasWidgetsFormTheUiPassUnderTheOverlay)
{
    const Json doc = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                                       {"type": "Image", "color": [1, 0, 0, 1]}]}]}]})");
    std::string error;
    ASSERT_TRUE(engine.LoadSceneJson(doc, "hud.json", &error)) << error;
    Render().SetOverlaySource(
        [](std::vector<UiDrawCommand>& out)
        {
            UiDrawCommand marker;
            marker.rect = {0.0f, 0.0f, 8.0f, 8.0f};
            marker.colour = {0.0f, 0.0f, 1.0f, 1.0f};
            out.push_back(marker);
        });
    engine.Step();
    const auto& vertices = Frame().uiVertices;
    ASSERT_EQ(vertices.size(), 12u) << "the canvas image and the overlay marker";
    EXPECT_EQ(vertices.front().colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "widgets first";
    // The first vertex is the top-left corner: (1280 - 200) / 2 = 540 and (720 - 100) / 2 = 310.
    // This relies on the default screen size, as the test never sets one.
    EXPECT_EQ(vertices.front().position, glm::vec2(540.0f, 310.0f)) << "a centred 200x100 box on 1280x720";
    EXPECT_EQ(vertices.back().colour, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) << "the overlay on top";
}

// The fader is set once and followed by two steps, so a fader that lasted a single frame would
// leave the list empty.
TEST_F(RenderSystemWalk, FaderCoversTheWholeScreenUntilCleared)
{
    Render().SetScreenSize(800, 600);
    Render().SetFader(0.5f, {0.0f, 0.0f, 0.0f});
    engine.Step();
    engine.Step();
    ASSERT_EQ(Frame().uiVertices.size(), 6u) << "the fader stays on from frame to frame";
    // Vertex 2 is the corner opposite the origin, so it equals the screen size only if the quad
    // spans all of it.
    EXPECT_EQ(Frame().uiVertices[2].position, glm::vec2(800.0f, 600.0f));
    EXPECT_EQ(Frame().uiVertices[0].colour, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    // An alpha of 0 emits no quad at all, rather than an invisible one.
    Render().SetFader(0.0f, {0.0f, 0.0f, 0.0f});
    engine.Step();
    EXPECT_TRUE(Frame().uiVertices.empty());
}

// The persistent settings are created first, so a walk that simply took the first RenderSettings
// it met would fail here.
TEST_F(RenderSystemWalk, ActiveSceneSettingsWinOverPersistentOnes)
{
    AddCamera("Camera", 0.0f);
    GameObject* kept = engine.CreateGameObject("KeptLook");
    kept->AddComponent<RenderSettings>()->ambientColor = {0.1f, 0.1f, 0.1f, 1.0f};
    engine.DontDestroyOnLoad(kept);
    GameObject* own = engine.CreateGameObject("Look");
    own->AddComponent<RenderSettings>()->ambientColor = {0.5f, 0.4f, 0.3f, 1.0f};
    engine.Step();
    EXPECT_EQ(Frame().light.ambient, Vector3(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(Frame().light.direction, LightSettings{}.direction) << "no light: the default sun";

    engine.Destroy(own);
    // Two steps run before the check, so it holds even if the destroyed object is still seen
    // during the first of them.
    engine.Step();
    engine.Step();
    EXPECT_EQ(Frame().light.ambient, Vector3(0.1f, 0.1f, 0.1f));
}

// The level is process-wide state set outside the renderer, and each step has to pass it on. The
// fixture's QualityGuard restores the old level afterwards, so other tests are not affected.
TEST_F(RenderSystemWalk, QualityLevelReachesTheRendererEveryFrame)
{
    LoadScene("arena.json");
    // Level 0 draws no shadows and half of the 24 particles at a reduced scale; level 5 differs
    // from level 3 only in its 4 MSAA samples.
    const struct
    {
        int level;
        float renderScale;
        int msaaSamples;
        std::size_t shadows;
        std::size_t particles;
    } cases[] = {
        {0, 0.75f, 0, 0, 12},
        {3, 1.0f, 0, 3, 24},
        {5, 1.0f, 4, 3, 24},
    };
    for (const auto& c : cases)
    {
        // The scene is loaded once and not reloaded between cases, so going from 12 particles back
        // to 24 has to follow from the new level.
        QualitySettings::SetQualityLevel(c.level);
        // The spark burst lives 0.6 s, so a frame later every particle is still there.
        engine.Step();
        SCOPED_TRACE("quality " + std::to_string(c.level));
        EXPECT_EQ(Render().GetRenderer().Quality(), c.level);
        EXPECT_EQ(Frame().effects.renderScale, c.renderScale);
        EXPECT_EQ(Frame().effects.msaaSamples, c.msaaSamples);
        EXPECT_EQ(Frame().shadows.size(), c.shadows);
        EXPECT_EQ(Frame().particles.size(), c.particles);
    }
}

// Covers both ways to find the ground: first the fixed heightAboveGround, then a probe that
// replaces it.
TEST_F(RenderSystemWalk, BlobShadowSitsOnTheGroundUnderItsObject)
{
    AddCamera("Camera", 0.0f);
    GameObject* hips = engine.CreateGameObject("Hips");
    hips->transform().localPosition = {2.0f, 1.5f, -1.0f};
    // X and Z are doubled while Y stays 1, so the scale affects the blob's width but cannot
    // disturb the height check.
    hips->transform().localScale = {2.0f, 1.0f, 2.0f};
    auto* shadow = hips->AddComponent<BlobShadow>();
    shadow->heightAboveGround = 1.0f;
    shadow->radius = 0.4f;
    engine.Step();
    ASSERT_EQ(Frame().shadows.size(), 1u);
    Vector3 at = Translation(Frame().shadows[0]);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, -1.0f);
    EXPECT_NEAR(at.y, 0.5f, 0.05f) << "object height minus its height above the ground";
    // The object is not rotated, so model[0][0] is the plain X scale: 2 * 0.4 * 2 = 1.6.
    EXPECT_FLOAT_EQ(Frame().shadows[0].model[0][0], 2.0f * 0.4f * 2.0f) << "diameter grows with the object's scale";

    // A ground probe (physics, later) finds the real floor; where it finds none there is no shadow.
    Render().SetGroundProbe([](const glm::vec3& from, float) -> std::optional<float>
                            { return from.x > 0.0f ? std::optional<float>(0.25f) : std::nullopt; });
    engine.Step();
    ASSERT_EQ(Frame().shadows.size(), 1u);
    at = Translation(Frame().shadows[0]);
    // The probe's 0.25 is far enough from the earlier 0.5 that the tolerance of 0.05 cannot
    // confuse the two.
    EXPECT_NEAR(at.y, 0.25f, 0.05f);
    // At x = -2 the probe returns nullopt, and the blob is dropped instead of falling back to
    // heightAboveGround.
    hips->transform().localPosition.x = -2.0f;
    engine.Step();
    EXPECT_TRUE(Frame().shadows.empty());
}

// One name exists, one does not, and one tries to leave the sprite folder; the last two must
// behave alike.
TEST_F(RenderSystemWalk, SpritesLoadOnceAndMissingOnesDrawPlainQuads)
{
    AddCamera("Camera", 0.0f);
    MeshRenderer* textured = AddMesh("Sign", {1.0f, 1.0f, 1.0f, 1.0f});
    textured->texture = "circle";
    // The overlay source holds a reference to this map, so the map has to outlive every step
    // below.
    const std::map<std::string, bool> sprites = {{"circle", true}, {"no_such_sprite", false}, {"../secret", false}};
    Render().SetOverlaySource(
        [&sprites](std::vector<UiDrawCommand>& out)
        {
            float x = 0.0f;
            for (const auto& [name, exists] : sprites)
            {
                UiDrawCommand quad;
                quad.rect = {x, 0.0f, 50.0f, 50.0f};
                quad.sprite = name;
                out.push_back(quad);
                x += 60.0f;
            }
        });
    // Starts before the first step, because that is when a missing sprite is first looked up and
    // reported.
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        engine.Step();
    }
    EXPECT_NE(Frame().meshes.at(0).texture, kNoTexture) << "a mesh textured with a sprite";
    for (const auto& [name, exists] : sprites)
    {
        EXPECT_EQ(Render().Sprites().Size(name) != glm::ivec2(0), exists) << name;
        if (!exists)
        {
            // Size() above has already looked the name up once more, so the single report covers
            // three frames and that query.
            EXPECT_EQ(log.Count(name), 1) << name << " is reported once, not every frame";
        }
    }
    EXPECT_EQ(Render().Sprites().Size("circle"), glm::ivec2(128, 128));
    // Three quads of 6 vertices; the list is rebuilt each frame, or three frames would have left
    // 54.
    EXPECT_EQ(Frame().uiVertices.size(), 18u) << "missing sprites still draw their quads";
}

// A headless renderer has no pixels to save, so the capture must return false and give the reason
// in the error text.
TEST_F(RenderSystemWalk, HeadlessScreenshotReportsThatNothingWasDrawn)
{
    engine.Step();
    std::string error;
    EXPECT_FALSE(Render().CaptureScreenshot("unused.png", &error));
    EXPECT_NE(error.find("headless"), std::string::npos) << error;
}

// An unknown value fails the load instead of falling back to a default mesh, and the message leads
// from the file through the object to the field.
TEST_F(RenderSystemWalk, UnknownMeshKindFailsTheLoadNamingTheField)
{
    const Json doc =
        Json::parse(R"({"objects":[{"name":"Prop","components":[{"type":"MeshRenderer","mesh":"cube"}]}]})");
    std::string error;
    EXPECT_FALSE(engine.LoadSceneJson(doc, "props.json", &error));
    EXPECT_NE(error.find("props.json: Prop: field 'MeshRenderer.mesh'"), std::string::npos) << error;
}

} // namespace
} // namespace engine::test
