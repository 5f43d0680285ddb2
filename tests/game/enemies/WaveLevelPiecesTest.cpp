// The level's start-up object and the floor pieces that shift along as things walk onto them.

#include "PropTestKit.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/CameraFollow.h"
#include "game/enemies/LevelInit.h"
#include "game/enemies/TilingFloorTrigger.h"
#include "game/enemies/UIManager.h"
#include "game/fighters/AudioPlayer.h"
#include "game/fighters/InputManager.h"

#include <vector>

namespace proptest
{

// Covers two separate level pieces: the start-up object that supplies missing services, music and
// an opening screen, and a trigger that moves a floor piece when something enters it. The start-up
// tests differ in what already exists when the object wakes, since services found in the scene are
// kept and not made again. The floor tests put a ball inside a trigger and read the new position
// of another object.
class LevelInit : public PropArena
{
protected:
    /// A start-up object as the level controller brings it up: inactive while it is set, then shown.
    game::LevelInit* BringUp(bool createAll, const std::string& showMenu = "")
    {
        engine::GameObject* host = engine->CreateGameObject("LevelInit");
        host->SetActive(false);
        auto* init = host->AddComponent<game::LevelInit>();
        init->createInputManager = createAll;
        init->createUI = createAll;
        init->createAudioPlayer = createAll;
        init->createGameCamera = createAll;
        init->showMenuAtStart = showMenu;
        host->SetActive(true);
        return init;
    }
};

TEST_F(LevelInit, CreatesEveryMissingServiceOnceAndAppliesTheSettings)
{
    // Set to a value other than the expected 1, so the check below proves that waking the object
    // resets it, with no frame stepped in between.
    engine::Time::SetTimeScale(0.5f);
    BringUp(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the settings' time scale";
    EXPECT_EQ(CountOf<game::InputManager>(), 1);
    EXPECT_EQ(CountOf<game::UIManager>(), 1);
    EXPECT_EQ(CountOf<game::CameraFollow>(), 1);
    EXPECT_EQ(CountOf<game::AudioPlayer>(), 1) << "the arena's audio player is kept, none is added";

    BringUp(true);
    engine->Step();
    EXPECT_EQ(CountOf<game::InputManager>(), 1) << "a second start-up object finds them all";
    EXPECT_EQ(CountOf<game::UIManager>(), 1);
    EXPECT_EQ(CountOf<game::CameraFollow>(), 1);
}

TEST_F(LevelInit, PlaysTheLevelMusicOneSecondInFromTheAudioPlayerItMade)
{
    // The arena spawns an audio player of its own; with that one left in place the start-up object
    // would keep it and make none.
    for (game::AudioPlayer* existing : engine::FindObjectsOfType<game::AudioPlayer>())
    {
        engine->DestroyImmediate(existing->gameObject());
    }
    game::LevelInit* init = BringUp(true);
    ASSERT_TRUE(init->audioplayer);
    // The music is due after one second: nothing exists at 0.9 s, and the object is there by 1.1
    // s.
    engine->StepSeconds(0.9f);
    EXPECT_EQ(engine::FindGameObject("Music"), nullptr);
    engine->StepSeconds(0.2f);
    EXPECT_NE(engine::FindGameObject("Music"), nullptr) << "the music object starts a second in";
}

TEST_F(LevelInit, OpensTheScreenItNames)
{
    // BringUp is told to create nothing here, so the UI that holds the screen has to be in the
    // scene beforehand.
    ASSERT_NE(Spawn("UI", 0.0f), nullptr);
    engine->Step();
    BringUp(false, "Help");
    engine->Step();
    engine::GameObject* help = engine::FindGameObject("UI/Help");
    ASSERT_NE(help, nullptr) << "the screen is shown";
    EXPECT_TRUE(help->activeInHierarchy());
}

class TilingFloorTrigger : public PropArena
{
};

TEST_F(TilingFloorTrigger, AnythingEnteringShiftsThePieceOneOffsetAlong)
{
    struct Case
    {
        game::DIRECTION direction;
        float expectedX;
    };
    // Right moves the piece toward -x and Left toward +x; from x = 0 with an offset of 12 that
    // gives -12 and 12.
    for (const Case c : {Case{game::DIRECTION::Right, -12.0f}, Case{game::DIRECTION::Left, 12.0f}})
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        TearDown();
        SetUp();
        engine::GameObject* piece = engine->CreateGameObject("FloorPiece");
        engine::GameObject* gate = engine->CreateGameObject("Gate");
        // Clear of the floor, which would count as something entering too.
        gate->transform().SetPosition({0.0f, 1.6f, 0.0f});
        auto* box = gate->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // Centred at y = 1.6 and 2 high, the trigger spans 0.6 to 2.6, above the floor's top at 0
        // and around the ball placed at y = 2.
        box->size = {1.0f, 2.0f, 4.0f};
        auto* tiling = gate->AddComponent<game::TilingFloorTrigger>();
        tiling->MoveOffset = 12.0f;
        tiling->MoveDirection = c.direction;
        tiling->ObjectToMove = piece;
        engine->Step();

        // An untagged ball rolls in: any collider counts.
        engine::GameObject* ball = engine->CreateGameObject("Ball");
        ball->transform().SetPosition({0.0f, 2.0f, 0.0f});
        ball->AddComponent<engine::Rigidbody>();
        ball->AddComponent<engine::SphereCollider>();
        // Three frames with the ball inside must still give a single shift: a second one would
        // leave the piece at 24 and not 12 from its start.
        engine->StepFrames(3);
        EXPECT_FLOAT_EQ(piece->transform().position().x, c.expectedX);
    }
}

} // namespace proptest
