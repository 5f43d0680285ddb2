// The shipped screen templates: the gameplay screen set "UI" and the level controller's screens
// "LevelScreens". They must load, keep the order the level controller relies on, fit phone screens of
// every common shape, and have every button wired to an operation that exists.

#include "MenusTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestDriver.h"
#include "game/enemies/UIManager.h"
#include "game/fighters/UIJoystick.h"
#include "game/level/GameStateManager.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/TextTyper.h"

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
/// Smallest sizes, in canvas units, that stay usable on a phone.
constexpr float kMinButtonSide = 96.0f;
constexpr int kMinFontSize = 22;

// Adds template creation and a walk over the object tree to the headless engine kit. Each test
// gets a fresh engine, so templates made in one do not show up in another.
struct ScreenTemplatesTest : MenusTest
{
    // Returns the root after one frame, or null after recording a failure, so callers assert on
    // the result before using it.
    engine::GameObject* Create(const char* templateName)
    {
        engine::LogCapture log;
        engine::GameObject* root = engine->InstantiateTemplate(templateName);
        EXPECT_NE(root, nullptr) << templateName << " did not load";
        for (const std::string& line : log.Lines())
        {
            // Leaving off the first letter matches both "Error" and "error". The lines are read
            // before the first frame, so only messages logged while the template is built count.
            EXPECT_EQ(line.find("rror"), std::string::npos) << templateName << ": " << line;
        }
        engine->Step();
        return root;
    }

    static void ForEachBelow(engine::GameObject& go, const std::function<void(engine::GameObject&)>& fn)
    {
        fn(go);
        for (engine::Transform* child : go.transform().Children())
        {
            ForEachBelow(*child->gameObject(), fn);
        }
    }

    // Switches on the whole tree and not just the root, because a hidden panel below a visible
    // screen would otherwise stay off.
    static void ActivateAll(engine::GameObject& go)
    {
        ForEachBelow(go, [](engine::GameObject& o) { o.SetActive(true); });
    }
};

TEST_F(ScreenTemplatesTest, ScreenSetKeepsTheInPlayOverlaysWhereTheLevelControllerLooksForThem)
{
    engine::GameObject* root = Create("UI");
    ASSERT_NE(root, nullptr);
    auto* set = root->GetComponent<game::UIManager>();
    ASSERT_NE(set, nullptr);
    const auto& screens = set->UIMenus;
    ASSERT_GT(screens.size(), static_cast<std::size_t>(game::GameStateManager::PlayScreenA));
    EXPECT_EQ(screens[game::GameStateManager::PlayScreenA].UI_Name, game::UIManager::kTouchScreenControls);
    EXPECT_EQ(screens[game::GameStateManager::PlayScreenB].UI_Name, "HUD");

    // Inserting a value that is already present reports false, so a repeated name or root fails at
    // the second screen that uses it.
    std::set<std::string> names;
    std::set<engine::GameObject*> roots;
    for (const game::UI_Screen& screen : screens)
    {
        ASSERT_TRUE(screen.UI_Root) << screen.UI_Name << " has no root";
        EXPECT_TRUE(names.insert(screen.UI_Name).second) << "two screens called " << screen.UI_Name;
        EXPECT_TRUE(roots.insert(screen.UI_Root.get()).second) << screen.UI_Name << " shares its root";
        const bool isTouch = screen.UI_Name == game::UIManager::kTouchScreenControls;
        EXPECT_EQ(screen.UI_Root->activeSelf(), isTouch) << "only the touch controls show once the set is made";
    }
    auto* touchRoot = screens[game::GameStateManager::PlayScreenA].UI_Root.get();
    EXPECT_NE(touchRoot->GetComponentInChildren<game::UIJoystick>(), nullptr) << "the stick lives on that screen";
    ASSERT_TRUE(set->UI_fader);
}

struct ScreenShape
{
    int width;
    int height;
    friend void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

class ScreenTemplatesFit : public ScreenTemplatesTest, public ::testing::WithParamInterface<ScreenShape>
{
};

TEST_P(ScreenTemplatesFit, EveryWidgetIsOnScreenReadableAndThumbSized)
{
    // Set before the templates are created, so the frame run inside Create already sees this size.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    for (const char* templateName : {"UI", "LevelScreens"})
    {
        engine::GameObject* root = Create(templateName);
        ASSERT_NE(root, nullptr);
        ActivateAll(*root);
        // ScreenRect is in pixels while the minimum button side is in canvas units; dividing by
        // this factor converts. At a factor of 0.5, a button 48 pixels wide counts as 96 units and
        // passes.
        const float scale = root->GetComponent<engine::Canvas>()->scaleFactor();
        const float slack = 1.0f; // pixels (or units) of rounding
        ForEachBelow(*root,
                     [&](engine::GameObject& go)
                     {
                         auto* box = go.GetComponent<engine::RectTransform>();
                         // Objects without a rectangle have nothing to measure. The return leaves
                         // only the lambda, and the walk goes on to their children.
                         if (box == nullptr)
                         {
                             return;
                         }
                         const engine::UIRect r = box->ScreenRect();
                         // At 1280x720 the right edge may reach 1281 and the left edge -1 before
                         // this fails.
                         EXPECT_TRUE(r.x >= -slack && r.y >= -slack &&
                                     r.x + r.width <= static_cast<float>(GetParam().width) + slack &&
                                     r.y + r.height <= static_cast<float>(GetParam().height) + slack)
                             << go.Path() << " leaves the screen";
                         if (go.GetComponent<engine::Button>() != nullptr)
                         {
                             // With the slack added, 95 units still pass.
                             EXPECT_GE(r.width / scale + slack, kMinButtonSide)
                                 << go.Path() << " is too narrow for a thumb";
                             EXPECT_GE(r.height / scale + slack, kMinButtonSide)
                                 << go.Path() << " is too low for a thumb";
                         }
                         if (auto* label = go.GetComponent<engine::Text>())
                         {
                             EXPECT_GE(label->fontSize, kMinFontSize) << go.Path() << " is too small to read";
                         }
                     });
        // Removed at once so that the next template is built and measured without this one in the
        // scene.
        engine->DestroyImmediate(root);
    }
}

// The aspect ratios run from about 1.33 (1024x768) through 1.78 to 2.22 (2400x1080), so both a
// squarish and a very wide screen are covered.
INSTANTIATE_TEST_SUITE_P(ScreenTemplates, ScreenTemplatesFit,
                         ::testing::Values(ScreenShape{1280, 720}, ScreenShape{1024, 768}, ScreenShape{2400, 1080}));

TEST_F(ScreenTemplatesTest, EveryBindingNamesAnOperationThatExists)
{
    // Both templates exist side by side, so a binding may name an object in either one.
    std::vector<engine::GameObject*> roots = {Create("UI"), Create("LevelScreens")};
    const engine::TypeInfo* controller = engine::TypeRegistry::Instance().Find("GameStateManager");
    ASSERT_NE(controller, nullptr);
    const auto check = [&](engine::GameObject& go, const std::vector<engine::UiBinding>& bindings)
    {
        for (const engine::UiBinding& b : bindings)
        {
            // The test creates no controller object, so bindings to it are checked by operation
            // name against the registered type.
            if (b.target == "/GameStateManager")
            {
                EXPECT_NE(controller->FindOperation(b.operation), nullptr) << go.Path() << ": " << b.operation;
                continue;
            }
            // An empty target means the widget's own object; otherwise the path is looked up in
            // the active scene first, then in the persistent one.
            engine::GameObject* target = b.target.empty() ? &go : Object(b.target);
            // A fatal assertion inside the lambda returns from the lambda alone: the remaining
            // bindings of this widget are skipped, but the other widgets are still checked.
            ASSERT_NE(target, nullptr) << go.Path() << ": no object " << b.target;
            engine::Component* c = target->GetComponent(b.component);
            ASSERT_NE(c, nullptr) << go.Path() << ": " << b.target << " has no " << b.component;
            EXPECT_NE(c->Type().FindOperation(b.operation), nullptr) << go.Path() << ": " << b.operation;
        }
    };
    for (engine::GameObject* root : roots)
    {
        ASSERT_NE(root, nullptr);
        ForEachBelow(*root,
                     [&](engine::GameObject& go)
                     {
                         if (auto* button = go.GetComponent<engine::Button>())
                         {
                             check(go, button->onClick.bindings);
                         }
                         if (auto* toggle = go.GetComponent<engine::Toggle>())
                         {
                             check(go, toggle->onValueChanged.bindings);
                         }
                         if (auto* slider = go.GetComponent<engine::Slider>())
                         {
                             check(go, slider->onValueChanged.bindings);
                         }
                     });
    }
}

TEST_F(ScreenTemplatesTest, InformationDialogOfTheLevelScreensClosesThroughItsButton)
{
    ASSERT_NE(Create("LevelScreens"), nullptr);
    auto* dialog = Get<game::InfoDialoge>("LevelScreens/InfoDialog");
    // Registers the offer as the extra panel. It is switched on afterwards so that the last check
    // sees it go from shown to hidden.
    dialog->ShowInformation("Video Failed to load", Object("LevelScreens/DoubleRewardOffer"));
    Object("LevelScreens/DoubleRewardOffer")->SetActive(true);
    engine->Step();
    EXPECT_EQ(Get<engine::Text>("LevelScreens/InfoDialog/Panel/Card/Message")->text, "Video Failed to load");

    engine::UiTestDriver driver(*engine);
    // The click goes through the button's own binding, which a direct call to HideDialoges would
    // leave untested.
    ASSERT_TRUE(driver.Click("/LevelScreens/InfoDialog/Panel/Card/OkButton"));
    EXPECT_FALSE(Object("LevelScreens/InfoDialog/Panel")->activeSelf());
    EXPECT_FALSE(Object("LevelScreens/DoubleRewardOffer")->activeSelf());
}

TEST_F(ScreenTemplatesTest, ObjectiveOfTheLevelScreensTypesItself)
{
    ASSERT_NE(Create("LevelScreens"), nullptr);
    Object("LevelScreens/ObjectiveScreen")->SetActive(true);
    auto* typer = Get<game::TextTyper>("LevelScreens/ObjectiveScreen/Card/ObjectiveText");
    typer->StartTexting("Beat every thug on the street.");
    // The text has 30 characters. After the half second wait of this StartTexting form, 3.5 s
    // remain for the 29 pauses that follow the first letter, so the template's pause can be at
    // most about 0.12 s.
    engine->StepSeconds(4.0f);
    EXPECT_EQ(Get<engine::Text>("LevelScreens/ObjectiveScreen/Card/ObjectiveText")->text,
              "Beat every thug on the street.");
}

} // namespace
