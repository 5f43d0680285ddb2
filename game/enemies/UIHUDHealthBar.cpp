#include "game/enemies/UIHUDHealthBar.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyActions.h"

#include <algorithm>

namespace game
{

void UIHUDHealthBar::OnEnable()
{
    if (!isSubscribed)
    {
        // Bound to this component, so a bar destroyed with its screen is never called afterwards.
        subscription = HealthSystem::onHealthChange.Subscribe(*this, [this](float fraction, engine::GameObject* unit)
                                                              { UpdateHealth(fraction, unit); });
        isSubscribed = true;
    }
}

void UIHUDHealthBar::OnDisable()
{
    if (isSubscribed)
    {
        HealthSystem::onHealthChange.Unsubscribe(subscription);
        isSubscribed = false;
    }
}

void UIHUDHealthBar::Start()
{
    if (isPlayer)
    {
        SetPlayerPortraitAndName();
    }
    else
    {
        // Starts hidden until an enemy's health changes.
        Invoke("HideBar", engine::Time::deltaTime());
    }
}

void UIHUDHealthBar::Update()
{
    RunDueHides();
    // An enemy reports its starting health before it has drawn its name (both happen at its first frame),
    // so the shown name follows the enemy rather than being read once.
    if (!isPlayer && nameField && HpSlider && HpSlider->gameObject()->activeSelf())
    {
        if (const engine::GameObject* unit = shownUnit.get())
        {
            if (const EnemyActions* enemy = unit->GetComponent<EnemyActions>())
            {
                nameField->text = enemy->enemyName;
            }
        }
    }
}

void UIHUDHealthBar::UpdateHealth(float fraction, engine::GameObject* unit)
{
    if (unit == nullptr)
    {
        return;
    }
    if (isPlayer)
    {
        if (unit->CompareTag("Player") && HpSlider)
        {
            HpSlider->SetValue(fraction);
        }
        return;
    }
    if (unit->CompareTag("Enemy"))
    {
        ShowEnemy(fraction, unit);
    }
}

void UIHUDHealthBar::ShowEnemy(float fraction, engine::GameObject* unit)
{
    shownUnit = unit;
    if (HpSlider)
    {
        HpSlider->gameObject()->SetActive(true);
        HpSlider->SetValue(fraction);
    }
    if (nameField)
    {
        const EnemyActions* enemy = unit->GetComponent<EnemyActions>();
        nameField->text = enemy != nullptr ? enemy->enemyName : std::string();
    }
    if (fraction == 0.0f)
    {
        pendingHides.push_back({engine::Ref<engine::GameObject>(unit),
                                engine::Time::timeAsDouble() + static_cast<double>(DeadEnemyHideDelay)});
    }
}

void UIHUDHealthBar::RunDueHides()
{
    if (pendingHides.empty())
    {
        return;
    }
    const double now = engine::Time::timeAsDouble() + engine::Time::kDueSlack;
    // Taken out first: HideBar never adds hides, but a hide must not see the list change under it.
    std::vector<PendingHide> due;
    std::erase_if(pendingHides,
                  [&](const PendingHide& h)
                  {
                      if (h.dueTime > now)
                      {
                          return false;
                      }
                      due.push_back(h);
                      return true;
                  });
    for (const PendingHide& hide : due)
    {
        // A dead enemy's hide leaves alone a bar that has moved on to another enemy. Once the dead enemy
        // is gone both read as none, and the bar, still showing it, hides.
        if (hide.unit.get() == shownUnit.get())
        {
            HideBar();
        }
    }
}

void UIHUDHealthBar::HideBar()
{
    if (HpSlider)
    {
        HpSlider->gameObject()->SetActive(false);
    }
    if (nameField)
    {
        nameField->text = "";
    }
}

void UIHUDHealthBar::SetPlayerPortraitAndName()
{
    engine::GameObject* player = engine::FindWithTag("Player");
    const HealthSystem* health = player != nullptr ? player->GetComponent<HealthSystem>() : nullptr;
    if (health == nullptr)
    {
        return;
    }
    // A fighter without a portrait keeps the bar's own picture.
    if (playerPortrait && !health->HUDPortrait.empty())
    {
        playerPortrait->sprite = health->HUDPortrait;
    }
    if (nameField)
    {
        nameField->text = health->PlayerName;
    }
}

void UIHUDHealthBar::Reflect(engine::TypeBuilder<UIHUDHealthBar>& t)
{
    t.Field("nameField", &UIHUDHealthBar::nameField)
        .Field("playerPortrait", &UIHUDHealthBar::playerPortrait)
        .Field("HpSlider", &UIHUDHealthBar::HpSlider)
        .Field("isPlayer", &UIHUDHealthBar::isPlayer)
        .Operation("HideBar", &UIHUDHealthBar::HideBar)
        .Operation("SetPlayerPortraitAndName", &UIHUDHealthBar::SetPlayerPortraitAndName);
}

INK_REGISTER_COMPONENT(UIHUDHealthBar)

} // namespace game
