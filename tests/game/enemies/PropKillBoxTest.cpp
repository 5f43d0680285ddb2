// The kill volume: whatever falls in is removed, and a fall it is set to punish reloads the level scene.

#include "PropTestKit.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/KillBox.h"
#include "game/fighters/HealthSystem.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>

#include <vector>

namespace proptest
{
namespace
{
// Kept outside the component because the witness is destroyed together with its fighter, while the
// count is read after that. It carries over between cases, so each one must set it back to 0
// before its fall.
int deathsSeen = 0;

/// Counts the "Death" messages its object receives, as the fighters' own components hear them.
class DeathWitness : public engine::Behaviour
{
    INK_COMPONENT(DeathWitness)
public:
    void Death() { ++deathsSeen; }
    // Ties the message name to the method. Messages are sent by name, so without this entry the
    // witness would hear nothing and the count would stay at 0.
    static void Reflect(engine::TypeBuilder<DeathWitness>& t) { t.Operation("Death", &DeathWitness::Death); }
};
INK_REGISTER_COMPONENT(DeathWitness)
} // namespace

class KillBox : public PropArena
{
protected:
    // Made by the test and not part of the scene's content, so a reload does not bring it back.
    // This reference turning null is the sign that the scene was replaced.
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::GameObject> volume;

    /// A real scene to reload: the menu scene, with a marker object of ours and the shipped kill volume past
    /// the floor's edge.
    void OpenScene(bool restartOnPlayer, bool restartOnEnemy)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
        // Loading the scene replaces the one that SetUp had put a floor in, so the floor is laid
        // again.
        AddFloor();
        marker = engine->CreateGameObject("Marker");
        // The floor is 60 wide and centred on 0, so it ends at x = 30. At x = 40 nothing stands
        // between a falling body and the volume.
        engine::GameObject* v = Spawn("KillVolume", 40.0f, -3.0f);
        ASSERT_NE(v, nullptr);
        auto* kill = v->GetComponent<game::KillBox>();
        kill->RestartOnPlayerKill = restartOnPlayer;
        kill->RestartOnEnemyKill = restartOnEnemy;
        volume = v;
        engine->Step();
    }

    /// A body with that tag dropped into the volume.
    engine::Ref<engine::GameObject> Drop(const std::string& tag)
    {
        // The body starts 1.5 above the volume's own position and falls in by gravity once the
        // engine steps. Components a test adds to the returned object before stepping are
        // therefore in place for the fall.
        engine::GameObject* body = engine->CreateGameObject("Faller");
        body->tag = tag;
        body->transform().SetPosition({40.0f, -1.5f, 0.0f});
        body->AddComponent<engine::Rigidbody>()->freezeRotation = true;
        body->AddComponent<engine::CapsuleCollider>();
        return body;
    }

    // Both parts are needed: the marker must be gone and the same scene must be open again. It
    // means something only after OpenScene, since a marker that was never set also reads as null.
    [[nodiscard]] bool Reloaded() const { return !marker && engine->ActiveScene().name() == "Menus"; }
};

TEST_F(KillBox, RemovesWhateverFallsInAndRestartsOnTheFallsItPunishes)
{
    struct Case
    {
        const char* name;
        bool restartOnPlayer;
        bool restartOnEnemy;
        const char* tag;
        // Whether the scene is expected to reload. The body is expected to be removed in every
        // case, whatever this says.
        bool restarts;
    };
    const std::vector<Case> cases = {
        {"the player's fall", true, false, "Player", true},
        {"an enemy where only the player's fall counts", true, false, "Enemy", false},
        {"an enemy's fall", false, true, "Enemy", true},
        {"the player with both flags clear", false, false, "Player", false},
        {"a body that is neither", true, true, "Untagged", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenScene(c.restartOnPlayer, c.restartOnEnemy);
        engine::Ref<engine::GameObject> faller = Drop(c.tag);
        engine->StepSeconds(0.3f);
        EXPECT_FALSE(faller) << "what falls in is removed";
        // The extra second gives a reload time to happen. The cases that expect none wait just as
        // long, so a late restart would be caught there too.
        engine->StepSeconds(1.0f);
        EXPECT_EQ(Reloaded(), c.restarts);
    }
}

TEST_F(KillBox, TheRestartWaitsForTheFadeOfTheScreenSet)
{
    OpenScene(true, false);
    ASSERT_NE(Spawn("UI", 0.0f), nullptr);
    engine->Step();
    Drop("Player");
    // Together with the second wait this brackets the reload: it must come later than 0.5 s and no
    // later than about 1 s after the drop, the fall itself included.
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(Reloaded()) << "the view fades to black first";
    engine->StepSeconds(0.5f);
    EXPECT_TRUE(Reloaded()) << "then the scene reloads";
}

TEST_F(KillBox, AFighterThatFallsInDiesBeforeItIsRemoved)
{
    struct Case
    {
        const char* name;
        bool restartOnPlayer;
        bool isInvulnerable;
    };
    const std::vector<Case> cases = {
        {"both flags clear", false, false},
        {"the restart flag set", true, false},
        {"a guard that makes it invulnerable", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The count lives outside the arena, so rebuilding the arena does not clear it. Without
        // this line the second case would read 2.
        deathsSeen = 0;
        OpenScene(c.restartOnPlayer, false);
        engine::Ref<engine::GameObject> faller = Drop("Player");
        auto* health = faller->AddComponent<game::HealthSystem>();
        // An invulnerable fighter shrugs off ordinary damage, so this case shows that the fall
        // kills regardless.
        health->invulnerable = c.isInvulnerable;
        faller->AddComponent<DeathWitness>();
        engine->StepSeconds(0.3f);
        EXPECT_FALSE(faller) << "the fighter is removed";
        // Exactly one matters both ways: 0 would mean the fighter vanished without dying, and 2
        // that its death was reported twice.
        EXPECT_EQ(deathsSeen, 1) << "and dies on the way, so the level fails as a death fails it";
    }
}

TEST_F(KillBox, AnEnemyThatFallsInLeavesItsWaveAndCountsForSurvival)
{
    OpenScene(false, false);
    // The payment checked below belongs to this mode, so it is set before the enemy falls.
    game::PlayerPrefsManager::SetGameMode(1);
    engine::Ref<engine::GameObject> enemy = Spawn("EnemyPuncher", 40.0f, -2.5f);
    ASSERT_TRUE(enemy);
    enemy->GetComponent<game::EnemyAI>()->sightDistance = 0.0f;
    // Taken before any step, while the enemy has not yet fallen in, so a rise can only come from
    // what happens during the fall.
    const int cashBefore = game::PlayerPrefsManager::GetCash();
    engine->StepSeconds(0.3f);
    EXPECT_FALSE(enemy);
    EXPECT_GT(game::PlayerPrefsManager::GetCash(), cashBefore) << "a fall pays survival as a death does";
    const auto& list = game::EnemyManager::enemyList;
    // Entries may be null references, so each is tested before its name is read. Only a live entry
    // with the enemy's name would mean it is still counted in its wave.
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const auto& e) { return e && e->name == "EnemyPuncher"; }));
}

} // namespace proptest
