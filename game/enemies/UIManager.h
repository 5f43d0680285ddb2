#pragma once
// The gameplay screen set: an ordered list of named screens, each a group of widgets shown or hidden as a
// whole, plus the fader. It is created with the first level scene (or from the template "UI") and then
// kept across scene loads; only one set exists at a time, and none of its screens shows in the menu scene.
// The level controller switches the entries at fixed positions of the list directly, so their order is part
// of the content.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace game
{

class UIFader;

/// One named screen of the set.
struct UI_Screen
{
    std::string UI_Name;                     ///< lookups compare it exactly
    engine::Ref<engine::GameObject> UI_Root; ///< the root of the screen's widgets
    bool showTouchControls = false;          ///< the touch controls stay visible while this screen is shown

    static void Reflect(engine::TypeBuilder<UI_Screen>& t);
};

class UIManager : public engine::Behaviour
{
    INK_COMPONENT(UIManager)
public:
    /// Name of the screen holding the on-screen stick and action buttons.
    static constexpr const char* kTouchScreenControls = "TouchScreenControls";
    /// The menu scene, where none of the set's screens may show.
    static constexpr const char* kMenuSceneName = "Menus";

    engine::Ref<UIFader> UI_fader;
    std::vector<UI_Screen> UIMenus;

    /// Hides every screen, then shows the touch controls (and starts a fade-in).
    void DisableAllScreens();
    /// ShowMenu(name, true).
    void ShowMenu(const std::string& name);
    /// Shows every screen called name (after hiding all of them when disableAllScreens), keeps the touch
    /// controls as the shown screen asks, and fades in.
    void ShowMenu(const std::string& name, bool disableAllScreens);
    /// Hides every screen called name.
    void CloseMenu(const std::string& name);
    /// With touch input, shows or hides the touch controls as the screen asks; otherwise leaves them be.
    void SetTouchScreenControls(const UI_Screen& screen);

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<UIManager>& t);

private:
    /// True while the active scene is the menu scene.
    [[nodiscard]] static bool IsInMenuScene();
    /// Another live screen set that was here first.
    [[nodiscard]] bool HasEarlierSet() const;
    /// Every screen and the fader's image off, a fade under way stopped: the menu scene shows none of them.
    void HideEverything();

    bool hasWoken = false;    ///< set once this set has been kept (not discarded)
    bool isDiscarded = false; ///< a later copy that gave way to the set already there
    bool wasInMenuScene = false;
};

} // namespace game
