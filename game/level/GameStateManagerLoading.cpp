// The level scene's copy of the scene-load-with-progress routine: an asynchronous load behind the
// loading panel, with its ring and percentage read-out.

#include "game/level/GameStateManager.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace game
{

engine::Routine GameStateManager::TrackLoad()
{
    // An operation with no scene (a bad build index) or one that failed never finishes: stop with it.
    while (ao != nullptr && !ao->isDone() && !ao->failed() && !ao->sceneName().empty())
    {
        const float progress = ao->progress();
        if (loadingRadial)
        {
            loadingRadial->fillAmount = progress;
        }
        if (loadingText)
        {
            loadingText->text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
        }
        // 0.9 is the engine's value for a load that is ready and waits to switch scenes.
        if (progress == 0.9f)
        {
            if (loadingRadial)
            {
                loadingRadial->fillAmount = 1.0f;
            }
            if (loadingText)
            {
                loadingText->text = "100%";
            }
            ao->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine GameStateManager::LoadTheLevel(std::string sceneName)
{
    ao = engine::SceneManager::LoadSceneAsync(sceneName);
    SetShown(loading, true);
    if (loadingRadial)
    {
        loadingRadial->fillAmount = 0.0f;
    }
    if (loadingText)
    {
        loadingText->text.clear();
    }
    co_await TrackLoad();
}

engine::Routine GameStateManager::LoadTheLevel(int buildIndex)
{
    ao = engine::SceneManager::LoadSceneAsync(buildIndex);
    if (loadingRadial)
    {
        loadingRadial->fillAmount = 0.0f;
    }
    if (loadingText)
    {
        loadingText->text.clear();
    }
    SetShown(loading, true);
    co_await TrackLoad();
}

} // namespace game
