#pragma once
// The scripted player's way in through the front door: from the start-up scene through the consent
// question, the main menu, the level selection and the difficulty page to a Story One level, only by
// tapping what a person taps. AutoPlayer hands it the frames while the start-up or menu scene is up.

#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace engine
{
class Engine;
}

namespace game
{

class FrontDoorRoute
{
public:
    /// Story One level number and difficulty (0 easy .. 3 impossible) to reach.
    FrontDoorRoute(int level, int difficulty);

    /// True while the active scene is one the route walks through (start-up or menus).
    [[nodiscard]] static bool IsOnRoute(engine::Engine& engine);
    /// One frame of the route: lifts last frame's tap, or taps the next button once the screen has settled.
    void BeforeFrame(engine::Engine& engine);
    /// True once the route has no button left to find (it gave up waiting for one).
    [[nodiscard]] bool IsLost() const { return isLost; }
    /// A picture the route asks for ("consent", "menu", ...), taken once; empty when none.
    std::string TakePictureRequest();

private:
    bool TapIfShown(engine::Engine& engine, std::string_view path, std::string_view picture = {});
    void PrepareMenus();

    int level;
    int difficulty;
    bool isPressed = false;
    engine::Vector2 pointerAt{0.0f};
    float waitUntil = 0.0f;   ///< real time before which nothing is tapped
    float stuckSince = -1.0f; ///< real time the route last found nothing to tap; negative: it found something
    bool hasPreparedMenus = false;
    bool hasChosenDifficulty = false;
    std::string pendingPicture;
    bool isLost = false;
};

} // namespace game
