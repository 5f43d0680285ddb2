// Drag-to-turn: the first finger on the panel turns the model while it drags; other fingers do nothing.

#include "PropTestKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "game/enemies/RotateObject.h"

namespace proptest
{

// Drives a drag-to-turn panel through simulated touches and reads the result off the model's
// heading. SetUp lays a full-screen panel over a canvas and points its rotator at a separate
// model, so touches land on the panel while the turn shows on the model. The test keeps finger 0
// down throughout, tries a second finger meanwhile, and then lifts both to see the drag state
// cleared.
class RotateObject : public PropArena
{
protected:
    engine::GameObject* model = nullptr;
    game::RotateObject* rotator = nullptr;

    void SetUp() override
    {
        PropArena::SetUp();
        model = engine->CreateGameObject("Model");
        engine::GameObject* canvas = engine->CreateGameObject("Canvas");
        engine::RectTransform& screen = engine::RectTransform::Ensure(*canvas);
        screen.anchorMin = {0.0f, 0.0f};
        screen.anchorMax = {1.0f, 1.0f};
        screen.sizeDelta = {0.0f, 0.0f};
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* panel = engine->CreateGameObject("Panel", &canvas->transform());
        engine::RectTransform& box = engine::RectTransform::Ensure(*panel);
        // Anchors at opposite corners with a zero size delta stretch the panel over its whole
        // parent, so the drags stay on it.
        box.anchorMin = {0.0f, 0.0f};
        box.anchorMax = {1.0f, 1.0f};
        box.sizeDelta = {0.0f, 0.0f};
        panel->AddComponent<engine::Image>();
        rotator = panel->AddComponent<game::RotateObject>();
        rotator->SetWhatToRotate(&model->transform());
        rotator->smoothing = 0.2f;
        engine->Step();
    }

    // Heading about the up axis in degrees: a forward of (0, 0, 1) gives 0, and one of (1, 0, 0)
    // gives 90.
    [[nodiscard]] float Yaw() const
    {
        const engine::Vector3 f = model->transform().forward();
        return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    }
};

TEST_F(RotateObject, TheFirstFingerTurnsTheModelWhileItDrags)
{
    engine::UiTestDriver ui(*engine);
    const engine::Vector2 centre = *ui.CentreOf("/Canvas/Panel");
    ui.Down(centre, 0);
    ui.DragTo(centre + engine::Vector2{200.0f, 0.0f}, 0, 4);
    const float turned = Yaw();
    EXPECT_LT(turned, -4.0f) << "a drag to the right turns the model the other way about up";

    // Finger 0 is still down here, so finger 1 is truly a second touch; its drag goes the opposite
    // way, so any effect would show as a changed yaw.
    ui.Down(centre, 1);
    ui.DragTo(centre + engine::Vector2{-200.0f, 0.0f}, 1, 4);
    EXPECT_FLOAT_EQ(Yaw(), turned) << "a second finger does not turn it";
    ui.Up(centre + engine::Vector2{-200.0f, 0.0f}, 1);

    ui.Up(centre + engine::Vector2{200.0f, 0.0f}, 0);
    EXPECT_FALSE(rotator->touched);
    EXPECT_EQ(rotator->direction, engine::Vector2(0.0f));
}

} // namespace proptest
