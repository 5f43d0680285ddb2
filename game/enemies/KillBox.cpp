#include "game/enemies/KillBox.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/enemies/UIFader.h"
#include "game/enemies/UIManager.h"
#include "game/fighters/HealthSystem.h"

namespace game
{

void KillBox::Reflect(engine::TypeBuilder<KillBox>& t)
{
    t.Field("RestartOnPlayerKill", &KillBox::RestartOnPlayerKill)
        .Field("RestartOnEnemyKill", &KillBox::RestartOnEnemyKill)
        .RoutineOp("RestartLevel", &KillBox::RestartLevel);
}

INK_REGISTER_COMPONENT(KillBox)

void KillBox::OnTriggerEnter(engine::Collider* other)
{
    if (other == nullptr)
    {
        return;
    }
    if (RestartOnPlayerKill && other->CompareTag("Player"))
    {
        StartCoroutine(RestartLevel(), "RestartLevel");
    }
    if (RestartOnEnemyKill && other->CompareTag("Enemy"))
    {
        StartCoroutine(RestartLevel(), "RestartLevel");
    }
    engine::GameObject* removed = other->gameObject();
    // A fighter that falls in dies the way a last blow kills it before it goes: the player's death fails
    // the level, an enemy's leaves its wave and counts for survival. Removed unseen, the player would
    // simply vanish with nothing to end the level.
    if (auto* health = other->GetComponentInParent<HealthSystem>())
    {
        if (!health->isDead())
        {
            health->invulnerable = false;
            health->SubstractHealth(health->CurrentHp);
        }
        removed = health->gameObject();
    }
    engine::Destroy(removed);
}

engine::Routine KillBox::RestartLevel()
{
    if (UIManager* screens = engine::FindObjectOfType<UIManager>())
    {
        if (screens->UI_fader)
        {
            screens->UI_fader->Fade(UIFader::FADE::FadeOut, RestartFadeSeconds, 0.0f);
        }
        // Holds the reload back for the length of the fade; without a screen set the scene reloads
        // at once.
        co_await engine::WaitSeconds(RestartFadeSeconds);
    }
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

} // namespace game
