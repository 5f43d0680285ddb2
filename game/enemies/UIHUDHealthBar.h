#pragma once
// One of the two HUD health bars over the gameplay screens: the player's (portrait, name, health) or the
// shared bar of the enemy hit last. Both follow the class-wide health event while enabled and tell units
// apart by their tag. Lives in the screen set "UI".

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/HealthSystem.h"

#include <vector>

namespace engine
{
class Image;
class Slider;
class Text;
} // namespace engine

namespace game
{

class UIHUDHealthBar : public engine::Behaviour
{
    INK_COMPONENT(UIHUDHealthBar)
public:
    /// Seconds after an enemy's health reaches 0 before its bar hides.
    static constexpr float DeadEnemyHideDelay = 2.0f;

    /// The unit's name.
    engine::Ref<engine::Text> nameField;
    /// The player's portrait (player bar only).
    engine::Ref<engine::Image> playerPortrait;
    /// Health fraction 0..1.
    engine::Ref<engine::Slider> HpSlider;
    /// Set: the player's bar; clear: the bar of the enemy hit last.
    bool isPlayer = false;

    /// The health event's handler: fraction 0..1 of the unit's health.
    void UpdateHealth(float fraction, engine::GameObject* unit);
    /// Hides the slider and clears the name.
    void HideBar();
    /// Shows the portrait and name from the health component of the first object tagged "Player".
    void SetPlayerPortraitAndName();

    static void Reflect(engine::TypeBuilder<UIHUDHealthBar>& t);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    /// A dead enemy's hide, due at a game time; it hides the bar only while the bar still shows that enemy.
    struct PendingHide
    {
        engine::Ref<engine::GameObject> unit;
        double dueTime = 0.0;
    };

    void ShowEnemy(float fraction, engine::GameObject* unit);
    void RunDueHides();

    HealthChangeEvent::Token subscription = 0;
    bool isSubscribed = false;
    /// The enemy the bar shows now.
    engine::Ref<engine::GameObject> shownUnit;
    /// Kept in game time rather than in the scheduler so that each hide remembers its own enemy; they
    /// are checked even after the HUD was hidden for a while (the first frame it is back).
    std::vector<PendingHide> pendingHides;
};

} // namespace game
