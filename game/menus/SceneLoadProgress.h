#pragma once
// The menus' and start-up's copy of the scene-load-with-progress routine: follows an asynchronous load on a
// loading panel's ring and percentage read-out, and lets the new scene in once it is ready. Owned by the
// screen that runs it; the routine belongs to that screen's component.

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine
{
class Image;
class Text;
} // namespace engine

namespace game
{

class SceneLoadProgress
{
public:
    SceneLoadProgress() = delete;

    /// Runs until the load switches scenes (or fails). Each frame the ring shows the progress and the
    /// read-out the progress times 100, truncated, followed by `suffix`; at the engine's ready value (0.9)
    /// the ring fills, the read-out shows 100 and the switch is allowed. Ring and label may be null.
    static engine::Routine Track(std::shared_ptr<engine::AsyncOperation> ao, engine::Ref<engine::Image> ring,
                                 engine::Ref<engine::Text> label, std::string suffix);
};

} // namespace game
