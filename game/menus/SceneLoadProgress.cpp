#include "game/menus/SceneLoadProgress.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <utility>

namespace game
{

namespace
{
/// The progress value at which the engine has the new scene ready and waits for permission to switch.
constexpr float kReadyProgress = 0.9f;
} // namespace

engine::Routine SceneLoadProgress::Track(std::shared_ptr<engine::AsyncOperation> ao, engine::Ref<engine::Image> ring,
                                         engine::Ref<engine::Text> label, std::string suffix)
{
    // An operation with no scene (a bad name or index) or one that failed never finishes: stop with it.
    while (ao != nullptr && !ao->isDone() && !ao->failed() && !ao->sceneName().empty())
    {
        const float progress = ao->progress();
        if (ring)
        {
            ring->fillAmount = progress;
        }
        if (label)
        {
            label->text = std::to_string(static_cast<int>(progress * 100.0f)) + suffix;
        }
        if (progress == kReadyProgress)
        {
            if (ring)
            {
                ring->fillAmount = 1.0f;
            }
            if (label)
            {
                label->text = "100" + suffix;
            }
            ao->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

} // namespace game
