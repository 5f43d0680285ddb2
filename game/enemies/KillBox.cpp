/*
 * Destroys the object of every collider that enters and, if the matching flag is set, starts a
 * routine that fades out and reloads the active scene.
 */
#include "game/enemies/KillBox.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/enemies/UIFader.h"
#include "game/enemies/UIManager.h"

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
    // The restart routine was started on this component, not on the fallen object, so destroying
    // that object does not end it.
    engine::Destroy(other->gameObject());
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
