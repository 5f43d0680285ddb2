#pragma once
// The scripted player's errands between fights: a hurt fighter walks to a health item it can see, or, with
// nobody close, breaks a crate or a barrel that may hold one; an empty-handed fighter with nobody close
// picks up a weapon lying in sight. It only chooses where to go and what to do there; the scripted player
// steers, and says when the way turned out to be blocked.

#include "engine/core/Math.h"

namespace engine
{
class GameObject;
}

namespace game
{

struct Errand
{
    enum class Kind
    {
        None,        ///< nothing worth a walk now
        WalkOnto,    ///< walk onto `at` (a health item: taken on arrival)
        PunchBeside, ///< stand beside `at` along the street and punch (a prop)
        PickUp,      ///< walk onto `at` and press punch there (a weapon)
    };
    Kind kind = Kind::None;
    engine::Vector3 at{0.0f};
    float reach = 0.0f; ///< metres from `at` that count as arrived
};

class AutoPlayerErrands
{
public:
    /// This frame's errand for `fighter` standing at `at`, with its nearest enemy `nearestEnemy` metres away.
    Errand Next(engine::GameObject& fighter, const engine::Vector3& at, float nearestEnemy, float now);
    /// The way to the last errand is blocked: fight on and look again a while later.
    void Abandon(float now);

private:
    [[nodiscard]] static Errand ForHealth(const engine::Vector3& at, float share, bool isSafe);
    [[nodiscard]] static Errand ForWeapon(engine::GameObject& fighter, const engine::Vector3& at, bool isSafe);

    float since = -1.0f;      ///< game time the current errand began; negative: none
    float pausedUntil = 0.0f; ///< game time before which no errand is run
};

} // namespace game
