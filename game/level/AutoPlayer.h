#pragma once
// The scripted player: plays a story level the way a person does. It taps the level's on-screen buttons
// with pointer samples and steers the fighter through the engine's InputActions (stick direction, "Punch",
// "Kick", "Defend"), the same entry points the touch controls, keyboard and gamepad use. It only looks at
// what the screen shows: where the fighter and the enemies stand, which way the fighter faces, whether an
// enemy is winding up a blow, the health bars and which screens are up. `inkfist --autoplay` and the
// integration tests run it; it never changes game state itself.

#include "engine/core/Math.h"
#include "engine/platform/AutoplayDriver.h"
#include "engine/prefs/PrefsStore.h"
#include "game/level/AutoPlayerErrands.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine
{
class GameObject;
}

namespace game
{

class FrontDoorRoute;

enum class AutoPlayOutcome
{
    Playing,   ///< no result screen yet
    Completed, ///< the level-completed screen came up
    Failed,    ///< the fighter fell: the level-failed screen came up
    TimeOver,  ///< the level's clock ran out
    GaveUp,    ///< no result within the scripted player's own limit
    Survived,  ///< survival: still standing when the run's time was up
};

struct AutoPlayReport
{
    AutoPlayOutcome outcome = AutoPlayOutcome::Playing;
    float secondsTaken = 0.0f; ///< game seconds from the fighter's arrival to the result screen
    int healthLeft = 0;        ///< the fighter's health as its bar showed it last
    int maxHealth = 0;
    int wavesSeen = 0;  ///< times enemies came on to a screen that had none
    int kills = 0;      ///< survival: enemies knocked out, as the level's counter shows
    int cashEarned = 0; ///< survival: what the kills paid into the profile
    // After a completion with ads in the run: the double-reward video, watched through.
    bool wasDoubleRewardOffered = false; ///< a video was ready when the result screen came up
    bool wasVideoWatched = false;        ///< the video played to its end and was closed
    std::string cashLineAtResult;        ///< the result screen's cash line before the video
    std::string cashLineAfterVideo;      ///< and after it
    std::string dialogAfterVideo;        ///< what the information dialog said then
};

class AutoPlayer : public engine::AutoplayDriver
{
public:
    /// Game seconds after which the scripted player stops waiting for a result (longer than any level).
    static constexpr float kGiveUpSeconds = 600.0f;

    /// Story (1 or 2), level and difficulty (0 easy .. 3 impossible) to play; Prepare may override them.
    explicit AutoPlayer(int level = 1, int difficulty = 1, int story = 1);
    ~AutoPlayer() override;

    /// Writes the profile as the level selection leaves it for this Story One level and difficulty.
    static void ChooseLevel(int level, int difficulty);
    /// The same for a level of either story (1 or 2).
    static void ChooseStoryLevel(int story, int level, int difficulty);
    /// Writes the profile as the main menu's survival button leaves it.
    static void ChooseSurvival(int difficulty);

    /// Plays survival instead of a story level: the run ends when the fighter falls or after `seconds` of
    /// game time in the fight (0: only when the fighter falls).
    void PlaySurvival(float seconds);

    /// Takes --level, --difficulty, --survival and the scene's story, then chooses the level in the profile.
    void Prepare(const engine::LaunchOptions& options) override;
    void BeforeFrame(engine::Engine& engine) override;
    [[nodiscard]] bool IsFinished() const override;
    [[nodiscard]] std::string ScreenshotWanted() override;
    int Finish() override;

    /// Runs frames of `engine` (its scene already loaded) until the level has an outcome.
    const AutoPlayReport& PlayToEnd(engine::Engine& engine);
    [[nodiscard]] const AutoPlayReport& Report() const { return report; }
    /// One line: outcome, time taken and health left.
    [[nodiscard]] std::string Describe() const;
    /// Where windowed runs write pictures: FILE-NN.png for a screenshot option of FILE.png; empty: none.
    void SetScreenshotSeries(std::string path) { screenshotSeries = std::move(path); }

private:
    struct Sighting
    {
        engine::GameObject* enemy = nullptr;
        engine::Vector3 position{0.0f};
        float distance = 0.0f;
        bool isWindingUp = false; ///< its attack has started
        bool isDown = false;      ///< knocked down: only ground blows reach it
    };

    enum class RewardStep
    {
        Start,    ///< the result screen is up: look for a video and the double-reward button
        Offer,    ///< the offer panel is opening: press Watch
        Watching, ///< the video plays: wait for its close button
        Closing,  ///< closed: wait for the doubled cash line
        Dismiss,  ///< close the dialog that says so, to see the result screen again
        Done,
    };

    /// A frame of the way in through the start-up scene and the menus (--from-menus).
    void FollowFrontDoor(engine::Engine& engine);
    void ReadResultScreens();
    /// Survival bookkeeping of one frame: kills and cash so far, and the end once the time is up.
    void WatchSurvival();
    /// Runs this frame's errand between fights (health, a prop that may hold some, a weapon). True when the
    /// fighter was steered for it.
    bool RunErrand(engine::GameObject& fighter, const engine::Vector3& at, float nearestEnemy);
    /// Survival with nobody to fight: back to the middle of the street and wait there.
    void HoldTheMiddle(const engine::Vector3& at);
    bool TapShownButton();
    /// Taps the button at `path` when it is on screen; false when it is not.
    bool TapPath(const char* path);
    /// Before the level: what the start-up scene would have done for the run (the ad facade and the
    /// analytics forwarder), when the run has ad networks.
    void PrepareRunServices();
    /// One step of watching the double-reward video on the result screen; false once there is nothing
    /// (more) to do.
    bool StepDoubleReward();
    void Fight(engine::GameObject& fighter);
    [[nodiscard]] Sighting NearestEnemy(const engine::Vector3& from, int* livingCount) const;
    /// Punches what blocks the way when the fighter has been steered without moving for a while.
    void PunchThroughIfStuck(const engine::Vector3& at);
    void Steer(engine::Vector2 stick);
    void Tap(std::string_view action);
    void Hold(std::string_view action, bool isHeld);
    void RequestPicture(std::string_view why);

    int level;
    int difficulty;
    int story;
    bool isSurvival = false;
    float survivalSeconds = 0.0f; ///< game seconds of fighting a survival run lasts; 0: until the fall
    int cashAtStart = -1;         ///< the profile's cash when the fighter arrived; negative before
    engine::Engine* engine = nullptr;
    AutoPlayReport report;
    float startTime = -1.0f; ///< game time the fighter was first seen; negative before
    float framesSeen = 0.0f; ///< game seconds the driver has watched, for giving up
    float nextBlowTime = 0.0f;
    float waitUntil = 0.0f;   ///< no new decision before this real time (after a tap on a screen)
    float stuckSince = -1.0f; ///< game time the fighter last made way while steered; negative: not steered
    int stuckTries = 0;       ///< unblocking attempts since the fighter last made way
    float detourUntil = 0.0f; ///< game time a sidestep round an obstacle ends
    engine::Vector2 detourStick{0.0f};
    float depthFirstUntil = 0.0f; ///< game time before which the fighter lines up in depth before closing in along x
    AutoPlayerErrands errands;
    engine::Vector3 lastPosition{0.0f}; ///< where the fighter stood when stuckSince was last reset
    int blowCount = 0;
    bool hadEnemies = false;
    bool isDefending = false;
    bool wasPressed = false; ///< a pointer is down on a screen button
    engine::Vector2 pointerAt{0.0f};
    engine::Vector2 lastStick{0.0f};
    std::string tappedAction; ///< an action pressed last frame, released this frame
    std::string screenshotSeries;
    std::string pendingPicture;
    float finishAt = 0.0f; ///< real time the run ends, once a result screen is up
    bool hasResultPicture = false;
    bool hasPreparedServices = false;
    RewardStep rewardStep = RewardStep::Start;
    float rewardStepSince = 0.0f; ///< real time the current reward step began
    bool hasVideoPicture = false;
    float pictureAt = -1.0f; ///< game time of a wave picture still to take; negative: none
    int pictureCount = 0;
    /// With --from-menus: the way from the start-up scene to the level; null for the direct form.
    std::unique_ptr<FrontDoorRoute> frontDoor;
    /// A run without --profile plays on a throw-away profile, so a test run never touches the player's.
    engine::PrefsStore scratchProfile;
};

} // namespace game
