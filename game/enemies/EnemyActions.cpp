/*
 * Carries out the spawn set-up, turning, probing and walking of an enemy, while the choice of
 * action is made in EnemyAI. A walk first sets moveDirection, then asks the ground, wall and cliff
 * probes whether the way is free, and only then requests a velocity. Requests do not touch the
 * body: they wait in fixedVelocity behind the updateVelocity flag until OnPhysicsStep hands them
 * over, so the last request before a step wins. Probe answers and finished turns are remembered
 * and reused while their inputs are unchanged. enemyState ties the parts together, because Move
 * consults it before letting the enemy travel.
 */
#include "game/enemies/EnemyActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/CamShake.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/UnitAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

namespace
{
/// The ground probe's capsule stops this far above the bottom of the body (metres), so only ground within
/// reach of the feet counts.
constexpr float kGroundProbeInset = 0.1f;
// The ground probe is this much thinner than the body: a wall the enemy is pressed against touches the body
// at a gap of about zero and must not count as ground (a knockdown launches "while grounded", and a wall
// that counted carried the enemy up the wall and onto its top).
constexpr float kGroundProbeSkin = 0.02f;
/// The cliff ray starts this high above the enemy's origin and reaches this far down (metres).
constexpr float kCliffRayHeight = 0.3f;
// Measured from the raised start, so the ray ends 0.7 m below the enemy's origin (0.3 - 1.0).
// Ground 0.5 m lower still counts as walkable, while a drop of 0.8 m is a cliff.
constexpr float kCliffRayLength = 1.0f;
/// Picks of a random name before giving up on a list of empty lines.
constexpr int kNamePicks = 100;
/// Names live in the content folder's data/.
constexpr const char* kNamesFolder = "data/";
} // namespace

EnemyActions::UnitEvent EnemyActions::OnUnitDestroy;

// The strings are the names by which members are reached from outside the class, and EnemyAI takes
// them all over through its Base call. Renaming a member must leave its string alone, or whatever
// refers to the old name no longer finds it.
void EnemyActions::Reflect(engine::TypeBuilder<EnemyActions>& t)
{
    t.Field("target", &EnemyActions::target)
        .Field("animator", &EnemyActions::animator)
        .Field("GFX", &EnemyActions::GFX)
        .Field("rb", &EnemyActions::rb)
        .Field("capsule", &EnemyActions::capsule)
        .Field("AttackList", &EnemyActions::AttackList)
        .Field("PickRandomAttack", &EnemyActions::PickRandomAttack)
        .Field("hitZRange", &EnemyActions::hitZRange)
        .Field("defendChance", &EnemyActions::defendChance)
        .Field("hitRecoveryTime", &EnemyActions::hitRecoveryTime)
        .Field("standUpTime", &EnemyActions::standUpTime)
        .Field("canDefendDuringAttack", &EnemyActions::canDefendDuringAttack)
        .Field("AttackPlayerAirborne", &EnemyActions::AttackPlayerAirborne)
        .Field("lastAttack", &EnemyActions::lastAttack)
        .Field("AttackCounter", &EnemyActions::AttackCounter)
        .Field("canHitEnemies", &EnemyActions::canHitEnemies)
        .Field("canHitDestroyableObjects", &EnemyActions::canHitDestroyableObjects)
        .Field("lastAttackTime", &EnemyActions::lastAttackTime)
        .Field("pickARandomName", &EnemyActions::pickARandomName)
        .Field("enemyNamesList", &EnemyActions::enemyNamesList)
        .Field("enemyName", &EnemyActions::enemyName)
        .Field("attackRangeDistance", &EnemyActions::attackRangeDistance)
        .Field("closeRangeDistance", &EnemyActions::closeRangeDistance)
        .Field("midRangeDistance", &EnemyActions::midRangeDistance)
        .Field("farRangeDistance", &EnemyActions::farRangeDistance)
        .Field("RangeMarging", &EnemyActions::RangeMarging)
        .Field("walkSpeed", &EnemyActions::walkSpeed)
        .Field("walkBackwardSpeed", &EnemyActions::walkBackwardSpeed)
        .Field("sightDistance", &EnemyActions::sightDistance)
        .Field("attackInterval", &EnemyActions::attackInterval)
        .Field("rotationSpeed", &EnemyActions::rotationSpeed)
        .Field("lookaheadDistance", &EnemyActions::lookaheadDistance)
        .Field("ignoreCliffs", &EnemyActions::ignoreCliffs)
        .Field("KnockdownTimeout", &EnemyActions::KnockdownTimeout)
        .Field("KnockdownUpForce", &EnemyActions::KnockdownUpForce)
        .Field("KnockbackForce", &EnemyActions::KnockbackForce)
        .Field("HitLayerMask", &EnemyActions::HitLayerMask)
        .Field("CollisionLayer", &EnemyActions::CollisionLayer)
        .Field("randomizeValues", &EnemyActions::randomizeValues)
        .Field("zSpreadMultiplier", &EnemyActions::zSpreadMultiplier)
        .Field("range", &EnemyActions::range)
        .Field("enemyTactic", &EnemyActions::enemyTactic)
        .Field("enemyState", &EnemyActions::enemyState)
        .Field("currentDirection", &EnemyActions::currentDirection)
        .Field("targetSpotted", &EnemyActions::targetSpotted)
        .Field("cliffSpotted", &EnemyActions::cliffSpotted)
        .Field("wallspotted", &EnemyActions::wallspotted)
        .Field("isGrounded", &EnemyActions::isGrounded)
        .Field("isDead", &EnemyActions::isDead)
        .Field("moveDirection", &EnemyActions::moveDirection)
        .Field("distance", &EnemyActions::distance)
        .Field("fixedVelocity", &EnemyActions::fixedVelocity)
        .Field("updateVelocity", &EnemyActions::updateVelocity)
        .Field("NoMovementStates", &EnemyActions::NoMovementStates)
        .Field("HitableStates", &EnemyActions::HitableStates)
        .Field("ZSpread", &EnemyActions::ZSpread)
        .Field("distanceToTarget", &EnemyActions::distanceToTarget)
        .Field("defendableStates", &EnemyActions::defendableStates)
        .Operation("Ready", &EnemyActions::Ready)
        .Operation("CheckForHit", &EnemyActions::CheckForHit)
        .Operation("ATTACK", &EnemyActions::ATTACK)
        .Operation("Defend", &EnemyActions::Defend)
        .Operation("SetRandomValues", &EnemyActions::SetRandomValues)
        .Operation("DestroyUnit", &EnemyActions::DestroyUnit)
        .RoutineOp("KnockDownSequence", &EnemyActions::KnockDownSequence)
        .RoutineOp("GroundHit", &EnemyActions::GroundHit);
}

INK_REGISTER_COMPONENT(EnemyActions)

void EnemyActions::ResetClassWideState()
{
    // The event is static, so its handlers outlive the enemies that raise it. Clearing drops every
    // handler at once, and whoever still wants the event has to subscribe again.
    OnUnitDestroy.Clear();
}

// An empty list gives false for every state: with an empty NoMovementStates, for example, Move
// would never hold the enemy back.
bool EnemyActions::Contains(const std::vector<UNITSTATE>& states, UNITSTATE state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// ---- spawning ----

void EnemyActions::OnSpawned()
{
    if (pickARandomName)
    {
        enemyName = GetRandomName();
    }
    // A target that is already set is kept; the search by tag only fills an empty one.
    if (!target)
    {
        target = engine::FindWithTag("Player");
    }
    // EnemyAI::Start puts this enemy into the registry before it calls OnSpawned, so the refresh
    // already finds it there.
    EnemyManager::getActiveEnemies();
    if (canDefendDuringAttack)
    {
        // This appends to the enemy's own list, so OnSpawned is meant to run once per enemy; a
        // second run would add ATTACK again.
        defendableStates.push_back(UNITSTATE::ATTACK);
    }
    // The mask is assigned, not extended, so a value loaded from a template is replaced here. The
    // two flags below then add their layers to it, and changing a flag after spawning has no
    // effect on the mask.
    HitLayerMask = engine::LayerMask::GetMask("Player");
    if (canHitEnemies)
    {
        HitLayerMask = HitLayerMask | engine::LayerMask::GetMask("Enemy");
    }
    if (canHitDestroyableObjects)
    {
        HitLayerMask = HitLayerMask | engine::LayerMask::GetMask("DestroyableObject");
    }
}

std::string EnemyActions::GetRandomName()
{
    std::string error;
    // An empty list name skips the asset lookup and ends in the same branch as a file that cannot
    // be loaded.
    const std::string* text =
        enemyNamesList.empty() ? nullptr : engine::Engine::Get().assets().Text(kNamesFolder + enemyNamesList, &error);
    if (text == nullptr)
    {
        engine::DebugLog("no list of enemy names found: provide a text file \"EnemyNames.txt\" with one name a line");
        return "";
    }
    // Every line feed and carriage return splits; the empty pieces between them stay in the draw.
    std::vector<std::string> pieces(1);
    // A file with two-character line ends gives an empty piece between names: "A\r\nB" becomes
    // "A", "" and "B", so about one draw in three comes up empty and is repeated below.
    for (const char c : *text)
    {
        if (c == '\n' || c == '\r')
        {
            pieces.emplace_back();
        }
        else
        {
            pieces.back().push_back(c);
        }
    }
    std::string name;
    // The limit keeps a file without a single name from looping forever; such a file yields "".
    // The vector starts with one piece, so the draw has an entry to pick from even when the text
    // is empty. The index relies on Range leaving out its upper bound for integers.
    for (int pick = 0; pick < kNamePicks && name.empty(); ++pick)
    {
        name = pieces[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pieces.size())))];
    }
    return name;
}

// Each value is scaled in place, so a second call would scale the already scaled values again. A
// walkSpeed of 1.95 ends between 1.56 and 2.34, and a KnockdownTimeout of 1.0 between 0.7 and 1.5.
void EnemyActions::SetRandomValues()
{
    // Six independent draws, in this order.
    walkSpeed *= engine::Random::Range(0.8f, 1.2f);
    walkBackwardSpeed *= engine::Random::Range(0.8f, 1.2f);
    attackInterval *= engine::Random::Range(0.7f, 1.5f);
    KnockdownTimeout *= engine::Random::Range(0.7f, 1.5f);
    KnockdownUpForce *= engine::Random::Range(0.8f, 1.2f);
    KnockbackForce *= engine::Random::Range(0.7f, 1.5f);
}

// ---- velocity plumbing ----

void EnemyActions::Move(const engine::Vector3& direction, float speed)
{
    // The state is read when the request is made, not when the physics step applies it, so callers
    // must set enemyState before calling Move.
    if (Contains(NoMovementStates, enemyState))
    {
        // The whole velocity is cleared, the fall included, unlike in the walking branch.
        fixedVelocity = engine::Vec3::zero;
    }
    else
    {
        // The vertical speed keeps falling under gravity while the walk sets the rest.
        const float vy = rb ? rb->velocity().y : 0.0f;
        // This vector replaces the body's velocity outright, so one step of gravity is added by
        // hand to the current vertical speed. With gravity -9.81 and a step of 0.02 s, a fall of
        // -1.0 becomes about -1.2. Any vertical part of direction is ignored.
        fixedVelocity = {direction.x * speed, vy + engine::Physics::gravity().y * engine::Time::fixedDeltaTime(),
                         direction.z * speed};
    }
    updateVelocity = true;
}

// Skips the NoMovementStates check that Move makes, which lets an action push the enemy in a state
// where walking is forbidden. A later Move before the next physics step still overwrites it.
void EnemyActions::SetVelocity(const engine::Vector3& velocity)
{
    fixedVelocity = velocity;
    updateVelocity = true;
}

void EnemyActions::OnPhysicsStep()
{
    // Without a new request the body is left alone and keeps the velocity the physics gives it.
    if (!updateVelocity)
    {
        return;
    }
    if (rb)
    {
        rb->SetVelocity(fixedVelocity);
    }
    // Cleared even when there is no body, so an old request cannot be applied to a body assigned
    // later.
    updateVelocity = false;
}

void EnemyActions::OnAfterFrame()
{
    // The wrapper and the engine animator inside it can each be absent, so both are tested before
    // the root-motion flag is read.
    if (!animator || !animator->animator || !animator->animator->applyRootMotion)
    {
        return;
    }
    engine::Transform* model = animator->transform();
    // A copy is needed, because the model's offset is reset before the travel is added to the
    // unit. Without that reset the same travel would be added again on the next frame.
    const engine::Vector3 p = model->localPosition;
    if (p == engine::Vec3::zero)
    {
        return;
    }
    // The model faces +x inside the unit, so its travel counts along the facing.
    model->localPosition = engine::Vec3::zero;
    transform()->SetPosition(transform()->position() + p * DirectionSign(currentDirection));
}

// ---- facing ----

void EnemyActions::TurnToDir(DIRECTION d)
{
    transform()->SetRotation(engine::Quat::LookRotation({0.0f, 0.0f, DirectionSign(d)}));
}

void EnemyActions::LookAtTarget(engine::Transform* t)
{
    if (t == nullptr)
    {
        return;
    }
    // Right stands for a target at smaller x. A target at exactly the same x gives Left.
    currentDirection = t->position().x < transform()->position().x ? DIRECTION::Right : DIRECTION::Left;
    if (animator)
    {
        animator->currentDirection = currentDirection;
    }
    const engine::Quaternion from = transform()->rotation();
    // At 15 radians per second and a frame of 1/60 s the limit is 0.25 radians, so a half turn
    // takes 13 frames.
    const float maxStep = rotationSpeed * engine::Time::deltaTime();
    // The rotation is compared byte by byte, so only exactly the same start reuses a turn. The
    // step is checked against the present limit, because a shorter frame may no longer allow it
    // whole.
    for (const TurnMemo& memo : turnMemos)
    {
        // The step within the limit was taken whole, so the same start and facing give the same turn.
        if (memo.isSet && memo.direction == currentDirection && std::abs(memo.delta) <= maxStep &&
            std::memcmp(&memo.from, &from, sizeof from) == 0)
        {
            transform()->SetRotation(memo.to);
            return;
        }
    }
    // Turn about the vertical axis only: the unit never leans, even on a half turn, where a general
    // vector rotation could take any axis.
    const engine::Vector3 forward = from * engine::Vec3::forward;
    const float current = std::atan2(forward.x, forward.z);
    // The wanted heading is 0 for a positive sign and pi for a negative one, as the unit faces
    // along the z axis.
    const float wanted = std::atan2(0.0f, DirectionSign(currentDirection));
    // Brings the difference into -pi..pi so the turn goes the short way round. From -3.0 to 3.14
    // the plain difference is 6.14, which becomes about -0.14.
    const float delta = std::remainder(wanted - current, 2.0f * engine::Mathf::PI);
    const float yaw = current + std::clamp(delta, -maxStep, maxStep);
    const engine::Quaternion to = engine::Quat::LookRotation({std::sin(yaw), 0.0f, std::cos(yaw)});
    if (std::abs(delta) <= maxStep)
    {
        // Only a whole step is kept: a step the limit cut short depends on the limit too.
        turnMemos[nextTurnMemo] = TurnMemo{from, to, delta, currentDirection, true};
        // The two entries are filled in turn, so a new turn replaces the older one.
        nextTurnMemo = (nextTurnMemo + 1) % turnMemos.size();
    }
    transform()->SetRotation(to);
}

// ---- probes ----

bool EnemyActions::IsGrounded()
{
    // Without a capsule the enemy counts as airborne, and WalkTo then never starts a step.
    if (!capsule)
    {
        isGrounded = false;
        return false;
    }
    const engine::Bounds b = capsule->bounds();
    const engine::Vector3 bottom = b.center + engine::Vector3{0.0f, -(b.extents.y - kGroundProbeInset), 0.0f};
    // For a body with half height 0.9 and radius 0.3, the probe's lower point lies 0.8 below the
    // centre and its radius is 0.28.
    const float radius = capsule->radius - kGroundProbeSkin;
    // Everything the check below depends on has to be part of the key. An input left out could
    // change unnoticed and bring back an outdated answer.
    const auto key = MakeProbeKey(b.center.x, b.center.y, b.center.z, bottom.x, bottom.y, bottom.z, radius,
                                  static_cast<int>(CollisionLayer));
    const ProbeWorld world = ProbeWorld::Now();
    if (const bool* known = groundProbe.Find(key, world))
    {
        isGrounded = *known;
        return isGrounded;
    }
    isGrounded = engine::Physics::CheckCapsule(b.center, bottom, radius, CollisionLayer);
    groundProbe.Keep(key, world, isGrounded);
    return isGrounded;
}

bool EnemyActions::WallSpotted()
{
    wallspotted = false;
    if (!capsule)
    {
        return false;
    }
    // Looks along moveDirection, so the caller must set that for the intended walk before asking.
    // The sphere has the body's radius and sits lookaheadDistance in front of the capsule's
    // centre.
    const engine::Vector3 probe =
        transform()->position() + capsule->center + engine::Vec3::Normalized(moveDirection) * lookaheadDistance;
    const auto key = MakeProbeKey(probe.x, probe.y, probe.z, capsule->radius, static_cast<int>(CollisionLayer));
    const ProbeWorld world = ProbeWorld::Now();
    const std::vector<engine::Collider*>* found = wallProbe.Find(key, world);
    if (found == nullptr)
    {
        // The list is stored first and then looked up again, so that found points at the kept copy
        // and not at a temporary.
        wallProbe.Keep(key, world, engine::Physics::OverlapSphere(probe, capsule->radius, CollisionLayer));
        found = wallProbe.Find(key, world);
    }
    for (const engine::Collider* c : *found)
    {
        // The remembered list may hold a collider whose object has changed layer since the query,
        // so the current layer decides.
        if (CollisionLayer.Contains(c->gameObject()->layer()))
        {
            wallspotted = true;
        }
    }
    return wallspotted;
}

bool EnemyActions::PitfallSpotted()
{
    // Leaves cliffSpotted as it was, since no probe is made.
    if (ignoreCliffs)
    {
        return false;
    }
    const float radius = capsule ? capsule->radius : 0.0f;
    // Only the x part of the walk moves the probe ahead. With radius 0.3, lookahead 0.3 and
    // direction (0.6, 0, 0.8) it sits 0.36 m to the side, and a walk purely in depth probes
    // straight below the enemy.
    const float ahead = (radius + lookaheadDistance) * engine::Vec3::Normalized(moveDirection).x;
    const engine::Vector3 origin =
        transform()->position() + engine::Vector3{0.0f, kCliffRayHeight, 0.0f} + engine::Vec3::right * ahead;
    const auto key = MakeProbeKey(origin.x, origin.y, origin.z, static_cast<int>(CollisionLayer));
    const ProbeWorld world = ProbeWorld::Now();
    if (const bool* known = cliffProbe.Find(key, world))
    {
        cliffSpotted = *known;
        return cliffSpotted;
    }
    // A cliff is the absence of a hit: nothing on CollisionLayer within the ray's length.
    cliffSpotted = !engine::Physics::Raycast(origin, engine::Vec3::down, kCliffRayLength, CollisionLayer);
    cliffProbe.Keep(key, world, cliffSpotted);
    return cliffSpotted;
}

// ---- walking ----

void EnemyActions::WalkTo(float proximityRange, float movementMargin)
{
    LookAtTarget(target ? &target->transform() : nullptr);
    // Must come before any Move below. The default NoMovementStates contain IDLE but not WALK, so
    // a walk starting from IDLE would otherwise be stopped at once.
    enemyState = UNITSTATE::WALK;
    if (!target)
    {
        Move(engine::Vec3::zero, 0.0f);
        SetAnimatorFloat("MovementSpeed", 0.0f);
        return;
    }

    // Engaging enemies stay between the target's line and the edge of the attack window in depth.
    const float z = enemyTactic == ENEMYTACTIC::ENGAGE ? std::clamp(ZSpread, 0.0f, attackRangeDistance) : ZSpread;
    // Adding z to the enemy's own position makes the depth goal the target's z minus z. With the
    // target at depth 2.0 and an offset of 0.5, the enemy stops correcting its depth at 1.5.
    const engine::Vector3 d = target->transform().position() - (transform()->position() + engine::Vector3{0, 0, z});
    // Reads the body's present velocity, not the one just requested, which is applied only at the
    // next physics step. The value is a square: a steady 1.95 m/s gives about 3.8.
    const auto speedSquared = [this] { return rb ? glm::dot(rb->velocity(), rb->velocity()) : 0.0f; };

    // distance is the straight-line value last stored by GetDistanceToTarget; it is not refreshed
    // here. Holding 3.0 with a margin of 1.0 walks forward from 3.0 outward, backs away from 2.0
    // inward and stands in between. With margin 0 the two ranges meet and no standing zone is
    // left.
    if (distance >= proximityRange)
    {
        moveDirection = {d.x, 0.0f, d.z};
        // moveDirection has to be set first, because the wall and cliff probes look along it. The
        // checks stop at the first failure, so cliffSpotted keeps its earlier value when the enemy
        // is off the ground or a wall is found.
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted())
        {
            Move(engine::Vec3::Normalized(moveDirection), walkSpeed);
            SetAnimatorFloat("MovementSpeed", speedSquared());
            return;
        }
    }
    if (distance <= proximityRange - movementMargin)
    {
        // Backing away corrects only x; the depth offset stays as it is.
        moveDirection = {-d.x, 0.0f, 0.0f};
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted())
        {
            Move(engine::Vec3::Normalized(moveDirection), walkBackwardSpeed);
            // The minus sign lets the animator tell backing away from walking forward.
            SetAnimatorFloat("MovementSpeed", -speedSquared());
            return;
        }
    }
    // Reached between the two distances or when a probe blocks the way. The state is still WALK,
    // so with the default NoMovementStates Move stops only the horizontal part and the enemy keeps
    // falling.
    Move(engine::Vec3::zero, 0.0f);
    SetAnimatorFloat("MovementSpeed", 0.0f);
}

// ---- ending an action ----

void EnemyActions::Ready()
{
    // Set before Move, which with the default NoMovementStates then requests a velocity of zero in
    // all directions.
    enemyState = UNITSTATE::IDLE;
    SetAnimatorTrigger("Idle");
    SetAnimatorFloat("MovementSpeed", 0.0f);
    Move(engine::Vec3::zero, 0.0f);
}

// Only announces the end of the unit; the scene object itself is not removed here. EnemyAI::Death
// calls it last, when the enemy is already marked dead and off the registry, so handlers see the
// finished state.
void EnemyActions::DestroyUnit()
{
    if (OnUnitDestroy.HasSubscribers())
    {
        OnUnitDestroy.Raise(gameObject());
    }
}

// ---- small helpers ----

void EnemyActions::SetAnimatorTrigger(std::string_view name) const
{
    // An enemy without an animator still moves and changes state; its animation calls simply do
    // nothing.
    if (animator)
    {
        animator->SetAnimatorTrigger(name);
    }
}

void EnemyActions::SetAnimatorFloat(std::string_view name, float value) const
{
    if (animator)
    {
        animator->SetAnimatorFloat(name, value);
    }
}

void EnemyActions::ShakeCamera(float intensity) const
{
    // The main camera is looked up on each call, so a change of camera needs no update here.
    // Without a camera, or without a CamShake on it, the shake is skipped.
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
    {
        return;
    }
    if (CamShake* shake = camera->GetComponent<CamShake>())
    {
        shake->Shake(intensity);
    }
}

void EnemyActions::PlaySound(const std::string& sfxName) const
{
    GlobalAudioPlayer::PlaySFXAtPosition(sfxName, transform()->position());
}

} // namespace game
