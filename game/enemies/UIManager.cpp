/*
 * Switches named screens on and off and keeps a single set alive across scene loads. Awake either
 * discards this set or keeps it and brings up its starting state. ShowMenu is the centre:
 * DisableAllScreens and SetTouchScreenControls both call back into it for the touch controls, and
 * each pass restarts the fade-in. Update watches for the menu scene, hiding everything there and
 * starting over from black on the way out.
 */
#include "game/enemies/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/enemies/UIFader.h"
#include "game/fighters/InputManager.h"

namespace game
{

INK_REGISTER_COMPONENT(UIManager)

namespace
{
/// How a screen comes in after ShowMenu: half a second of fade, after a short pause so the new screen
/// has settled (seconds of game time).
constexpr float kShowFadeDuration = 0.5f;
constexpr float kShowFadeDelay = 0.3f;

void SetRootActive(const UI_Screen& screen, bool active)
{
    if (engine::GameObject* root = screen.UI_Root.get())
    {
        root->SetActive(active);
    }
}
} // namespace

void UI_Screen::Reflect(engine::TypeBuilder<UI_Screen>& t)
{
    t.Field("UI_Name", &UI_Screen::UI_Name);
    t.Field("UI_Root", &UI_Screen::UI_Root);
    t.Field("showTouchControls", &UI_Screen::showTouchControls);
}

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t)
{
    t.Field("UI_fader", &UIManager::UI_fader);
    t.Field("UIMenus", &UIManager::UIMenus);
    t.Operation("DisableAllScreens", &UIManager::DisableAllScreens);
    // ShowMenu is overloaded, so the cast selects the one-argument form to register.
    t.Operation("ShowMenu", static_cast<void (UIManager::*)(const std::string&)>(&UIManager::ShowMenu));
    t.Operation("CloseMenu", &UIManager::CloseMenu);
}

void UIManager::Awake()
{
    // A level scene reloaded (or one that brings its own set) would otherwise stack a second set, with a
    // second pair of touch controls, on top of the one kept from the previous level.
    if (HasEarlierSet())
    {
        isDiscarded = true;
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    // From here on HasEarlierSet, called by a later copy, finds this set and makes the copy give
    // way.
    hasWoken = true;
    DisableAllScreens();
    engine::DontDestroyOnLoad(gameObject());
    // A set woken in the menu scene starts with true here, so an Update that first runs in a level
    // still takes the start-over branch.
    wasInMenuScene = IsInMenuScene();
}

void UIManager::Update()
{
    const bool isInMenus = IsInMenuScene();
    if (isInMenus)
    {
        // Repeated on every update in the menu scene, so a screen switched on there by other code
        // is hidden again.
        HideEverything();
    }
    else if (wasInMenuScene)
    {
        // Back in a level after the menus: start over as a newly made set would, from black.
        if (UIFader* fader = UI_fader.get())
        {
            // Cover must come before DisableAllScreens, whose ShowMenu call begins a fade-in. In
            // the opposite order Cover would stop that fade and leave the view black.
            fader->Cover();
        }
        DisableAllScreens();
    }
    wasInMenuScene = isInMenus;
}

void UIManager::DisableAllScreens()
{
    for (const UI_Screen& screen : UIMenus)
    {
        if (engine::GameObject* root = screen.UI_Root.get())
        {
            root->SetActive(false);
        }
        else
        {
            engine::DebugLog("Null ref found in UI with name: " + screen.UI_Name);
        }
    }
    // The false is essential: with true, ShowMenu would call DisableAllScreens again without end.
    ShowMenu(kTouchScreenControls, false);
}

void UIManager::ShowMenu(const std::string& name)
{
    ShowMenu(name, true);
}

void UIManager::ShowMenu(const std::string& name, bool disableAllScreens)
{
    if (disableAllScreens)
    {
        DisableAllScreens();
    }
    for (const UI_Screen& screen : UIMenus)
    {
        if (screen.UI_Name != name)
        {
            continue;
        }
        if (engine::GameObject* root = screen.UI_Root.get())
        {
            root->SetActive(true);
            SetTouchScreenControls(screen);
        }
        else
        {
            engine::DebugLog("no menu found with name: " + name);
        }
    }
    if (UIFader* fader = UI_fader.get())
    {
        // Activated first because Fade only stores its request while the fader's object is
        // inactive.
        fader->gameObject()->SetActive(true);
        fader->Fade(UIFader::FADE::FadeIn, kShowFadeDuration, kShowFadeDelay);
    }
    // Checked last so that it undoes both the screens and the fade that were just started.
    if (IsInMenuScene())
    {
        HideEverything();
    }
}

void UIManager::CloseMenu(const std::string& name)
{
    for (const UI_Screen& screen : UIMenus)
    {
        if (screen.UI_Name == name)
        {
            SetRootActive(screen, false);
        }
    }
}

void UIManager::SetTouchScreenControls(const UI_Screen& screen)
{
    // Ends the recursion: showing the touch controls through ShowMenu leads back here with their
    // own entry.
    if (screen.UI_Name == kTouchScreenControls)
    {
        return;
    }
    const InputManager* input = engine::FindObjectOfType<InputManager>();
    if (input == nullptr || input->inputType != INPUTTYPE::TOUCHSCREEN)
    {
        return;
    }
    if (screen.showTouchControls)
    {
        ShowMenu(kTouchScreenControls, false);
        return;
    }
    for (const UI_Screen& other : UIMenus)
    {
        if (other.UI_Name == kTouchScreenControls)
        {
            SetRootActive(other, false);
        }
    }
}

bool UIManager::IsInMenuScene()
{
    return engine::SceneManager::GetActiveScene().name() == kMenuSceneName;
}

bool UIManager::HasEarlierSet() const
{
    for (const UIManager* other : engine::FindObjectsOfType<UIManager>(true))
    {
        // Only a set that has already been kept counts. When two copies wake one after the other,
        // the first finds none and stays and the second finds the first, so they never discard
        // each other.
        if (other != this && other->hasWoken && !other->isDiscarded && !other->IsDestroyPending())
        {
            return true;
        }
    }
    return false;
}

void UIManager::HideEverything()
{
    for (const UI_Screen& screen : UIMenus)
    {
        SetRootActive(screen, false);
    }
    if (UIFader* fader = UI_fader.get())
    {
        // Clear also drops a stored fade, which would otherwise start once the fader's object
        // became active.
        fader->Clear();
    }
}

} // namespace game
