// The kill volume: whatever falls in is removed, and a fall it is set to punish reloads the level scene.

#include "PropTestKit.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/KillBox.h"

#include <vector>

namespace proptest
{

class KillBox : public PropArena
{
protected:
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::GameObject> volume;

    /// A real scene to reload: the menu scene, with a marker object of ours and the shipped kill volume past
    /// the floor's edge.
    void OpenScene(bool restartOnPlayer, bool restartOnEnemy)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
        AddFloor();
        marker = engine->CreateGameObject("Marker");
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
        engine::GameObject* body = engine->CreateGameObject("Faller");
        body->tag = tag;
        body->transform().SetPosition({40.0f, -1.5f, 0.0f});
        body->AddComponent<engine::Rigidbody>()->freezeRotation = true;
        body->AddComponent<engine::CapsuleCollider>();
        return body;
    }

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
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(Reloaded()) << "the view fades to black first";
    engine->StepSeconds(0.5f);
    EXPECT_TRUE(Reloaded()) << "then the scene reloads";
}

} // namespace proptest
