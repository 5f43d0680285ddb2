#include "game/fighters/PlayerMovement.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/UnitAnimator.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{
// The ground probe's lower cap sits this far above the capsule's bottom cap, so it reaches 0.1 m below
// the feet; the wall probe floats the same height above the feet, clear of the floor.
constexpr float kProbeClearance = 0.1f;

/// Yaw in radians of a horizontal forward axis (0 along +z, pi/2 along +x).
float YawOf(const engine::Vector3& forward)
{
    return std::atan2(forward.x, forward.z);
}

/// Turns a yaw toward a target by at most maxRadians. A half turn goes the way through yaw +pi/2, on which
/// the figure (its model child is turned a quarter turn so that it faces along the facing) looks at the
/// viewer, so every about-turn looks the same.
float TurnYaw(float yaw, float target, float maxRadians)
{
    float delta = std::remainder(target - yaw, 2.0f * engine::Mathf::PI);
    constexpr float kHalfTurnSlack = 1e-4f; // radians; closer to a half turn than this counts as one
    if (std::fabs(delta) > engine::Mathf::PI - kHalfTurnSlack)
    {
        delta = std::cos(yaw) >= 0.0f ? engine::Mathf::PI : -engine::Mathf::PI;
    }
    return yaw + std::clamp(delta, -maxRadians, maxRadians);
}
} // namespace

void PlayerMovement::Reflect(engine::TypeBuilder<PlayerMovement>& t)
{
    t.Field("animator", &PlayerMovement::animator)
        .Field("rb", &PlayerMovement::rb)
        .Field("playerState", &PlayerMovement::playerState)
        .Field("capsule", &PlayerMovement::capsule)
        .Field("walkSpeed", &PlayerMovement::walkSpeed)
        .Field("runSpeed", &PlayerMovement::runSpeed)
        .Field("ZSpeed", &PlayerMovement::ZSpeed)
        .Field("JumpForce", &PlayerMovement::JumpForce)
        .Field("AllowDepthJumping", &PlayerMovement::AllowDepthJumping)
        .Field("AirAcceleration", &PlayerMovement::AirAcceleration)
        .Field("AirMaxSpeed", &PlayerMovement::AirMaxSpeed)
        .Field("rotationSpeed", &PlayerMovement::rotationSpeed)
        .Field("jumpRotationSpeed", &PlayerMovement::jumpRotationSpeed)
        .Field("lookAheadDistance", &PlayerMovement::lookAheadDistance)
        .Field("landRecoveryTime", &PlayerMovement::landRecoveryTime)
        .Field("landTime", &PlayerMovement::landTime)
        .Field("CollisionLayer", &PlayerMovement::CollisionLayer)
        .Field("jumpUpVoice", &PlayerMovement::jumpUpVoice)
        .Field("jumpLandVoice", &PlayerMovement::jumpLandVoice)
        .Field("currentDirection", &PlayerMovement::currentDirection)
        .Field("inputDirection", &PlayerMovement::inputDirection)
        .Field("jumpInProgress", &PlayerMovement::jumpInProgress)
        .Field("isDead", &PlayerMovement::isDead)
        .Field("JumpNextPhysicsStep", &PlayerMovement::JumpNextPhysicsStep)
        .Field("jumpDownwardsForce", &PlayerMovement::jumpDownwardsForce)
        .Field("MovementStates", &PlayerMovement::MovementStates)
        .Operation("SetDirection", &PlayerMovement::SetDirection)
        .Operation("updateDirection", &PlayerMovement::updateDirection)
        .Operation("CancelJump", &PlayerMovement::CancelJump)
        .Operation("Death", &PlayerMovement::Death);
}

INK_REGISTER_COMPONENT(PlayerMovement)

void PlayerMovement::OnEnable()
{
    actionToken = InputManager::onInputEvent.Subscribe(*this, [this](const std::string& action, BUTTONSTATE state)
                                                       { OnInputEvent(action, state); });
    directionToken = InputManager::onDirectionInputEvent.Subscribe(*this, [this](engine::Vector2 dir, bool doubleTap)
                                                                   { OnDirectionInputEvent(dir, doubleTap); });
}

void PlayerMovement::OnDisable()
{
    InputManager::onInputEvent.Unsubscribe(actionToken);
    InputManager::onDirectionInputEvent.Unsubscribe(directionToken);
    actionToken = 0;
    directionToken = 0;
}

void PlayerMovement::Start()
{
    if (!animator)
    {
        animator = GetComponentInChildren<UnitAnimator>();
    }
    if (!rb)
    {
        rb = GetComponent<engine::Rigidbody>();
    }
    if (!playerState)
    {
        playerState = GetComponent<UnitState>();
    }
    if (!capsule)
    {
        capsule = GetComponent<engine::CapsuleCollider>();
    }
    combat = GetComponent<PlayerCombat>();
    // Only the first missing piece is reported; it is not looked for again.
    const std::string& self = gameObject()->name;
    if (!animator)
    {
        engine::Log::Error("game", "No animator found inside " + self);
    }
    else if (!rb)
    {
        engine::Log::Error("game", "No Rigidbody component found on " + self);
    }
    else if (!playerState)
    {
        engine::Log::Error("game", "No UnitState component found on " + self);
    }
    else if (!capsule)
    {
        engine::Log::Error("game", "No Capsule Collider found on " + self);
    }
}

UNITSTATE PlayerMovement::State() const
{
    return playerState ? playerState->currentState : UNITSTATE::IDLE;
}

void PlayerMovement::SetState(UNITSTATE state)
{
    if (playerState)
    {
        playerState->currentState = state;
    }
}

bool PlayerMovement::IsMovementState() const
{
    // Without the shared state there is no state this component owns.
    return playerState && std::find(MovementStates.begin(), MovementStates.end(), State()) != MovementStates.end();
}

void PlayerMovement::FixedUpdate()
{
    // Without its body or capsule the fighter stands still; the reason was logged at start.
    if (!IsMovementState() || isDead || !rb || !capsule)
    {
        return;
    }
    if (State() == UNITSTATE::DEFEND)
    {
        updateDirection();
        return;
    }
    if (JumpNextPhysicsStep)
    {
        TakeOff();
        return;
    }
    if (jumpInProgress && IsGrounded())
    {
        Land();
        return;
    }
    if (State() == UNITSTATE::LAND && engine::Time::time() - landTime > landRecoveryTime)
    {
        SetState(UNITSTATE::IDLE);
    }
    const bool isGrounded = IsGrounded();
    if (animator)
    {
        animator->SetAnimatorBool("isGrounded", isGrounded);
    }
    if (isGrounded)
    {
        if (animator)
        {
            animator->SetAnimatorBool("Falling", false);
        }
        MoveGrounded();
    }
    else
    {
        MoveAirborne();
    }
    updateDirection();
}

void PlayerMovement::TakeOff()
{
    SetState(UNITSTATE::JUMPING);
    jumpInProgress = true;
    JumpNextPhysicsStep = false;
    // Any run speed is dropped: the jump goes straight up and air control takes over.
    rb->SetVelocity({0.0f, JumpForce, 0.0f});
    SupersedeQueuedVelocity();
    if (animator)
    {
        animator->SetAnimatorBool("JumpInProgress", true);
        animator->SetAnimatorBool("Run", false);
        animator->SetAnimatorTrigger("JumpUp");
        animator->ShowDustEffectJump();
    }
    PlayVoice(jumpUpVoice);
}

void PlayerMovement::Land()
{
    jumpInProgress = false;
    SetState(UNITSTATE::LAND);
    rb->SetVelocity(engine::Vec3::zero);
    SupersedeQueuedVelocity();
    landTime = engine::Time::time();
    if (animator)
    {
        animator->SetAnimatorFloat("MovementSpeed", 0.0f);
        animator->SetAnimatorBool("JumpInProgress", false);
        animator->SetAnimatorBool("JumpKickActive", false);
        animator->SetAnimatorBool("Falling", false);
        animator->ShowDustEffectLand();
    }
    GlobalAudioPlayer::PlaySFX("FootStep");
    PlayVoice(jumpLandVoice);
}

void PlayerMovement::MoveGrounded()
{
    // The landing recovery: the fighter holds still until the state returns to IDLE.
    if (State() == UNITSTATE::LAND)
    {
        return;
    }
    const engine::Vector3 v = rb->velocity();
    // Gravity is added on top of the simulation's own, which keeps a walking fighter pressed to slopes.
    const float vy = v.y + engine::Physics::gravity().y * engine::Time::fixedDeltaTime();
    float movementSpeed = 0.0f;
    if (inputDirection != engine::Vector2(0.0f) && !WallInFront())
    {
        const float speed = State() == UNITSTATE::RUN ? runSpeed : walkSpeed;
        const engine::Vector3 velocity{-speed * inputDirection.x, vy, -inputDirection.y * ZSpeed};
        rb->SetVelocity(velocity);
        movementSpeed = glm::length(velocity);
    }
    else
    {
        rb->SetVelocity({0.0f, vy, 0.0f});
        SetState(UNITSTATE::IDLE);
    }
    if (animator)
    {
        animator->SetAnimatorFloat("MovementSpeed", movementSpeed);
        animator->SetAnimatorBool("Run", State() == UNITSTATE::RUN);
    }
}

void PlayerMovement::MoveAirborne()
{
    const engine::Vector3 v = rb->velocity();
    if (v.y < 0.1f && State() != UNITSTATE::KNOCKDOWN && animator)
    {
        animator->SetAnimatorBool("Falling", true);
    }
    if (WallInFront())
    {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    const float steer = static_cast<float>(std::clamp(engine::Mathf::RoundToInt(-inputDirection.x), -1, 1));
    const float vx = std::clamp(v.x + AirMaxSpeed * steer * dt * AirAcceleration, -AirMaxSpeed, AirMaxSpeed);
    const float down = v.y <= 0.0f ? jumpDownwardsForce : 0.0f;
    const float depth = AllowDepthJumping ? -inputDirection.y * ZSpeed : 0.0f;
    rb->SetVelocity({vx, v.y - down, depth});
}

void PlayerMovement::updateDirection()
{
    if (!IsFacing(currentDirection))
    {
        return;
    }
    const float rate = jumpInProgress ? jumpRotationSpeed : rotationSpeed;
    engine::Transform* self = transform();
    const float yaw = YawOf(self->forward());
    // Facing d looks along (0, 0, -d): yaw 0 for Right, pi for Left.
    const float target = YawOf({0.0f, 0.0f, -DirectionSign(currentDirection)});
    const float turned = TurnYaw(yaw, target, rate * engine::Time::fixedDeltaTime());
    if (turned != yaw)
    {
        self->SetRotation(engine::Quat::AngleAxis(turned * engine::Mathf::Rad2Deg, engine::Vec3::up));
    }
}

bool PlayerMovement::IsGrounded() const
{
    if (!rb || !capsule)
    {
        return false;
    }
    const engine::Vector3 position = transform()->position();
    const float radius = capsule->radius;
    return engine::Physics::CheckCapsule(
        position + capsule->center, position + engine::Vec3::up * (radius - kProbeClearance), radius, CollisionLayer);
}

bool PlayerMovement::WallInFront() const
{
    if (!rb || !capsule)
    {
        return false;
    }
    const float radius = capsule->radius;
    const engine::Vector3 lookAhead = engine::Vector3(inputDirection.x, 0.0f, inputDirection.y) * lookAheadDistance;
    // The stick's x and y point opposite to the world motion (steering right moves toward -x), hence the minus.
    const engine::Vector3 centre = transform()->position() + engine::Vec3::up * (radius + kProbeClearance) - lookAhead;
    return !engine::Physics::OverlapSphere(centre, radius, CollisionLayer).empty();
}

void PlayerMovement::OnDirectionInputEvent(engine::Vector2 dir, bool doubleTapActive)
{
    if (!IsMovementState() || isDead)
    {
        return;
    }
    // The facing follows the previous direction, one event behind the stick.
    if (inputDirection.x != 0.0f)
    {
        SetDirection(static_cast<DIRECTION>(engine::Mathf::RoundToInt(engine::Mathf::Sign(-inputDirection.x))));
    }
    inputDirection = dir;
    if (doubleTapActive && IsGrounded() && dir.x != 0.0f)
    {
        SetState(UNITSTATE::RUN);
    }
}

void PlayerMovement::OnInputEvent(const std::string& action, BUTTONSTATE buttonState)
{
    if (!IsMovementState() || isDead)
    {
        return;
    }
    if (action == "Jump" && buttonState == BUTTONSTATE::PRESS && IsGrounded() && State() != UNITSTATE::JUMPING)
    {
        JumpNextPhysicsStep = true;
    }
    if (action == "Run")
    {
        SetState(UNITSTATE::RUN);
    }
}

void PlayerMovement::SetDirection(DIRECTION dir)
{
    currentDirection = dir;
    if (animator)
    {
        animator->SetDirection(dir);
    }
}

void PlayerMovement::Death()
{
    isDead = true;
    if (rb)
    {
        rb->SetVelocity(engine::Vec3::zero);
    }
}

void PlayerMovement::SupersedeQueuedVelocity()
{
    if (combat)
    {
        combat->DropPendingVelocity();
    }
}

void PlayerMovement::PlayVoice(const std::string& sfxName) const
{
    if (!sfxName.empty())
    {
        GlobalAudioPlayer::PlaySFXAtPosition(sfxName, transform()->position());
    }
}

} // namespace game
