#pragma once
// Moves the player's fighter: walking and running on the ground (across the screen and in depth), jumping
// with limited air control, landing, and turning toward the facing the stick gives. It works on the body
// every physics step, reads the stick and the "Jump" and "Run" actions from the input events, and acts
// only in its own states (MovementStates); in every other state the combat component owns the body.
//
// Axes: world x grows toward the left of the screen and z toward the viewer, so steering right moves the
// fighter toward -x and steering up (into the screen) toward -z.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/LayerMask.h"
#include "game/fighters/DIRECTION.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/UnitState.h"

#include <string>
#include <vector>

namespace engine
{
class CapsuleCollider;
class Rigidbody;
} // namespace engine

namespace game
{

class PlayerCombat;
class UnitAnimator;

class PlayerMovement : public engine::Behaviour
{
    INK_COMPONENT(PlayerMovement)
public:
    engine::Ref<UnitAnimator> animator;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<UnitState> playerState;
    engine::Ref<engine::CapsuleCollider> capsule;
    /// Ground speeds in m/s outside and in RUN.
    float walkSpeed = 3.0f;
    float runSpeed = 6.0f;
    /// Depth speed in m/s at full stick deflection.
    float ZSpeed = 1.5f;
    /// Upward speed at take-off, m/s.
    float JumpForce = 8.0f;
    bool AllowDepthJumping = false;
    /// Air control: the sideways speed changes by at most AirMaxSpeed * AirAcceleration per second, up to
    /// AirMaxSpeed (m/s).
    float AirAcceleration = 3.0f;
    float AirMaxSpeed = 3.0f;
    /// Turn rates in rad/s on the ground and during a jump.
    float rotationSpeed = 15.0f;
    float jumpRotationSpeed = 30.0f;
    /// Metres ahead of the fighter the wall probe looks.
    float lookAheadDistance = 0.2f;
    /// Seconds in LAND before the fighter can move again.
    float landRecoveryTime = 0.1f;
    /// Game time of the last landing.
    float landTime = 0.0f;
    /// Layers that count as ground and walls.
    engine::LayerMask CollisionLayer;
    /// Sounds at take-off and landing; "" plays nothing.
    std::string jumpUpVoice;
    std::string jumpLandVoice;
    DIRECTION currentDirection = DIRECTION::Right;
    /// The last stick direction received.
    engine::Vector2 inputDirection{0.0f, 0.0f};
    /// Set at take-off, cleared on landing and by a knock-down; enemies hold their attacks meanwhile.
    bool jumpInProgress = false;
    bool isDead = false;
    bool JumpNextPhysicsStep = false;
    /// Extra downward speed in m/s added each physics step while falling.
    float jumpDownwardsForce = 0.3f;
    std::vector<UNITSTATE> MovementStates{UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                          UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};

    void OnDirectionInputEvent(engine::Vector2 dir, bool doubleTapActive);
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    /// Stores the facing and hands it to the animator wrapper.
    void SetDirection(DIRECTION dir);
    [[nodiscard]] DIRECTION getCurrentDirection() const { return currentDirection; }
    /// One turning step toward the facing.
    void updateDirection();
    void CancelJump() { jumpInProgress = false; }
    /// The ground probe: a capsule test at the feet against CollisionLayer; false without body or capsule.
    [[nodiscard]] bool IsGrounded() const;
    /// The "Death" message: the fighter stops and ignores input and physics steps from now on.
    void Death();

    static void Reflect(engine::TypeBuilder<PlayerMovement>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    [[nodiscard]] bool IsMovementState() const;
    [[nodiscard]] UNITSTATE State() const;
    void SetState(UNITSTATE state);
    /// The sphere probe on the side the stick steers to.
    [[nodiscard]] bool WallInFront() const;
    void TakeOff();
    void Land();
    void MoveGrounded();
    void MoveAirborne();
    void PlayVoice(const std::string& sfxName) const;
    /// A take-off and a landing set the body's velocity once; any older velocity the combat side still
    /// has queued would be applied after them in the same physics step and wipe them, so it is dropped.
    void SupersedeQueuedVelocity();

    /// The fighter's combat component (found at start), whose queued velocities this one supersedes.
    engine::Ref<PlayerCombat> combat;
    InputManager::ActionEvent::Token actionToken = 0;
    InputManager::DirectionInputEvent::Token directionToken = 0;
};

} // namespace game
