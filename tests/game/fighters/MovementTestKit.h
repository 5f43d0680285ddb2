#pragma once
// A headless arena for the movement and animator suites: a floor, a wall on the fighter's right, the
// level's input component and one player fighter from its template. The fighter is steered only through
// the input component's touch operations (the stick and the action buttons) and the virtual clock.

#include "FightersTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/PlayerMovement.h"
#include "game/fighters/UnitAnimator.h"
#include "game/fighters/UnitState.h"

#include <string>

namespace fighterstest
{

struct MovementFixture : FightersFixture
{
    /// Steering right moves toward -x; the wall's face is this far along -x from the spawn point.
    static constexpr float kWallFaceX = -4.0f;

    game::InputManager* input = nullptr;
    engine::GameObject* player = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        const engine::Json arena = engine::Json::parse(R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [80, 1, 40]}]},
            {"name": "Wall", "layer": "Environment", "position": [-4.5, 2, 0],
             "components": [{"type": "BoxCollider", "size": [1, 4, 40]}]},
            {"name": "InputManager", "components": [{"type": "InputManager"}]}
        ]})");
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(arena, "arena.json", &error)) << error;
        input = engine->ActiveScene().Find("InputManager")->GetComponent<game::InputManager>();
    }

    /// Spawns a player template standing at x on the floor and lets it settle.
    void Spawn(const std::string& templateName = "Player0", float x = 0.0f)
    {
        player = engine->Instantiate(engine::Prefab{templateName, {}}, {x, 0.0f, 0.0f}, engine::Quat::identity);
        ASSERT_NE(player, nullptr) << templateName;
        StepFor(0.2);
    }

    void StepFor(double seconds) { StepUntilRealtime(engine::Time::realtimeAsDouble() + seconds); }

    void Stick(float x, float y) { input->OnTouchScreenJoystickEvent({x, y}); }
    void Press(const std::string& action) { input->OnTouchScreenInputEvent(action, game::BUTTONSTATE::PRESS); }
    void Release(const std::string& action) { input->OnTouchScreenInputEvent(action, game::BUTTONSTATE::RELEASE); }

    [[nodiscard]] game::PlayerMovement* Movement() const { return player->GetComponent<game::PlayerMovement>(); }
    [[nodiscard]] game::UNITSTATE State() const { return player->GetComponent<game::UnitState>()->currentState; }
    [[nodiscard]] engine::Vector3 Position() const { return player->transform().position(); }
    [[nodiscard]] engine::Vector3 Velocity() const { return player->GetComponent<engine::Rigidbody>()->velocity(); }
    [[nodiscard]] engine::Animator* ModelAnimator() const { return player->GetComponentInChildren<engine::Animator>(); }
    [[nodiscard]] game::UnitAnimator* Wrapper() const { return player->GetComponentInChildren<game::UnitAnimator>(); }
};

} // namespace fighterstest
