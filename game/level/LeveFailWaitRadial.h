#pragma once
// A countdown ring: it fills when shown and empties over five seconds of game time, then tells the
// subscribers of the class-wide Radial event once. Stop hides it.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/InputManager.h"

#include <functional>

namespace engine
{
class Image;
} // namespace engine

namespace game
{

class LeveFailWaitRadial : public engine::Behaviour
{
    INK_COMPONENT(LeveFailWaitRadial)
public:
    /// Seconds of game time the full ring takes to empty.
    static constexpr float EmptySeconds = 5.0f;

    /// The callback type of Radial.
    using WaitRadial = std::function<void()>;
    /// Raised when a ring has emptied; shared by every ring. Nothing in the game listens to it.
    static InputManager::Event<> Radial;

    /// Set: the ring stands still.
    bool stop = false;
    /// The ring.
    engine::Ref<engine::Image> radial;

    /// Stops the countdown, hides the ring and fills it again.
    void Stop();

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<LeveFailWaitRadial>& t);

    void OnEnable() override;
    void Update() override;

private:
    void SetRingShown(bool shown) const;
};

} // namespace game
