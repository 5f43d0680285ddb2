#pragma once
// A volume under a pit or off the edge of the level: whatever falls into it is removed (a fighter dies
// first, as from a last blow), and the fall of the player (or of an enemy) can restart the level behind a
// fade.

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class KillBox : public engine::Behaviour
{
    INK_COMPONENT(KillBox)
public:
    /// Seconds of the fade to black before the level scene reloads.
    static constexpr float RestartFadeSeconds = 0.7f;

    /// A collider tagged "Player" falling in restarts the level.
    bool RestartOnPlayerKill = false;
    /// A collider tagged "Enemy" falling in restarts the level.
    bool RestartOnEnemyKill = false;

    /// Fades out through the screen set when there is one, then reloads the active scene.
    engine::Routine RestartLevel();

    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<KillBox>& t);
};

} // namespace game
