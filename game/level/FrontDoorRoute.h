#pragma once
// The scripted player's way in through the front door: from the start-up scene through the consent
// question, the main menu, the level selection and the difficulty page to a Story One level, only by
// tapping what a person taps. When the run has ads it takes the main menu's free coins on the way: the
// video watched to its end, the coins message read and closed. Asked to, it also buys the second fighter in
// the fighters shop before it plays. AutoPlayer hands it the frames while the start-up or
// menu scene is up.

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
    /// Story One level number and difficulty (0 easy .. 3 impossible) to reach; `buysFighter`: shop first.
    FrontDoorRoute(int level, int difficulty, bool buysFighter = false);

    /// True while the active scene is one the route walks through (start-up or menus).
    [[nodiscard]] static bool IsOnRoute(engine::Engine& engine);
    /// One frame of the route: lifts last frame's tap, or taps the next button once the screen has settled.
    void BeforeFrame(engine::Engine& engine);
    /// True once the route has no button left to find (it gave up waiting for one).
    [[nodiscard]] bool IsLost() const { return isLost; }
    /// A picture the route asks for ("consent", "menu", ...), taken once; empty when none.
    std::string TakePictureRequest();

private:
    enum class CoinsStep
    {
        Offer,    ///< on the main menu: press Free coins when a video is ready
        Watching, ///< the video plays: press its close button once it shows
        Message,  ///< wait for the coins message, then close it
        Done,
    };

    enum class ShopStep
    {
        Open, ///< on the main menu: press the fighters button
        Next, ///< in the shop: show the next fighter
        Buy,  ///< press Buy while it shows (it is hidden for a fighter already owned)
        Back, ///< back to the main menu
        Done,
    };

    /// One frame of buying a fighter; false once there is nothing (more) to do for it.
    bool BuyFighter(engine::Engine& engine, float now);
    /// One frame of taking the free coins; false once there is nothing (more) to do for them.
    bool TakeFreeCoins(engine::Engine& engine, float now);
    bool TapIfShown(engine::Engine& engine, std::string_view path, std::string_view picture = {});
    /// Taps the button only while it responds; a locked one is left alone.
    bool TapIfUsable(engine::Engine& engine, std::string_view path, std::string_view picture = {});
    /// On a profile that has not finished the first-run guide: the fighters button, back once the showcase
    /// has ended, the guns button, back again. True while the guide still needs the route (a tap or a wait).
    bool PassTutorial(engine::Engine& engine);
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
    CoinsStep coinsStep = CoinsStep::Offer;
    float coinsStepSince = 0.0f; ///< real time the current coins step began
    ShopStep shopStep = ShopStep::Done;
    float shopStepSince = 0.0f; ///< real time the current shop step began
};

} // namespace game
