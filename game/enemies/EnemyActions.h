#pragma once
// Everything an enemy fighter can do, without deciding when: walk toward or back away from its target with
// wall and cliff probes, face left or right, attack from its attack list and find what the attack hits,
// take a hit, block, be knocked down and get up, be punched on the ground, and announce its destruction.
// EnemyAI derives from it, drives its frame hooks and decides every frame which action to take.
// Movement and facing live in EnemyActions.cpp, attacks and hits in EnemyActionsCombat.cpp.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/LayerMask.h"
#include "game/enemies/ENEMYTACTIC.h"
#include "game/enemies/RANGE.h"
#include "game/fighters/DIRECTION.h"
#include "game/fighters/DamageObject.h"
#include "game/fighters/IDamagable.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/ProbeMemo.h"
#include "game/fighters/UnitState.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class CapsuleCollider;
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace game
{

class UnitAnimator;

class EnemyActions : public engine::Behaviour, public IDamagable<DamageObject>
{
    INK_COMPONENT(EnemyActions)
public:
    /// The callback type of OnUnitDestroy: the destroyed unit's scene object.
    using UnitEventHandler = std::function<void(engine::GameObject* unit)>;
    using UnitEvent = InputManager::Event<engine::GameObject*>;

    /// The unit this enemy fights; the first object tagged "Player" when empty at spawn.
    engine::Ref<engine::GameObject> target;
    /// Animator wrapper on the graphics child.
    engine::Ref<UnitAnimator> animator;
    /// The graphics child; kept for the templates, not read here.
    engine::Ref<engine::GameObject> GFX;
    /// All movement goes through this body's velocity.
    engine::Ref<engine::Rigidbody> rb;
    /// Its bounds and radius size the ground, wall and cliff probes and the depth spread.
    engine::Ref<engine::CapsuleCollider> capsule;
    /// The enemy's attacks; at least one entry.
    std::vector<DamageObject> AttackList;
    /// Set: each attack is a random entry; clear: entries in order, round and round.
    bool PickRandomAttack = false;
    /// Depth (z) of the hit box in metres; half of it is also the depth window of the attack range.
    float hitZRange = 2.0f;
    /// Percent (0..100) of defendable hits that are blocked.
    float defendChance = 0.0f;
    /// Seconds from an ordinary hit to Ready.
    float hitRecoveryTime = 0.4f;
    /// Seconds from the stand-up trigger to Ready.
    float standUpTime = 1.1f;
    /// Set: hits can also be blocked while attacking.
    bool canDefendDuringAttack = false;
    /// Clear: no attack starts while the target's jump is in progress.
    bool AttackPlayerAirborne = false;
    /// Copy of the entry of the attack in progress, as the hit check hands it to the victims; its inflictor
    /// is empty until the first attack.
    DamageObject lastAttack;
    /// Index of the next entry of AttackList.
    int AttackCounter = 0;
    /// Set: attacks also hit units on the "Enemy" layer.
    bool canHitEnemies = false;
    /// Set: attacks also hit objects on the "DestroyableObject" layer.
    bool canHitDestroyableObjects = false;
    /// Game time of the last attack start or of the last hit taken.
    float lastAttackTime = 0.0f;
    /// Set: the name is drawn from enemyNamesList at spawn.
    bool pickARandomName = false;
    /// Text file of names, one a line, inside the content folder's data/ ("EnemyNames.txt"); "" for none.
    std::string enemyNamesList;
    /// Shown by the enemy health bar.
    std::string enemyName;
    /// Distances in metres: attack reach along x, and the distances the tactics hold.
    float attackRangeDistance = 1.4f;
    float closeRangeDistance = 2.0f;
    float midRangeDistance = 3.0f;
    float farRangeDistance = 4.5f;
    /// Metres below a held distance inside which the enemy backs away.
    float RangeMarging = 1.0f;
    /// Metres per second forward and backing away.
    float walkSpeed = 1.95f;
    float walkBackwardSpeed = 1.2f;
    /// Metres within which the enemy notices its target.
    float sightDistance = 10.0f;
    /// Minimum seconds between attack starts.
    float attackInterval = 1.2f;
    /// Radians per second when turning toward the target.
    float rotationSpeed = 15.0f;
    /// Metres ahead of the body the wall and cliff probes reach.
    float lookaheadDistance = 0.3f;
    /// Set: the cliff probe never finds a cliff.
    bool ignoreCliffs = false;
    /// Seconds spent lying after a knock-down or a ground hit.
    float KnockdownTimeout = 1.0f;
    /// Upward launch speed of a knock-down, m/s.
    float KnockdownUpForce = 5.0f;
    /// Backward launch speed of a knock-down and strength of the hit push, m/s.
    float KnockbackForce = 4.0f;
    /// Layers the attacks hit; built at spawn.
    engine::LayerMask HitLayerMask;
    /// Layers that count as ground and walls.
    engine::LayerMask CollisionLayer;
    /// Set: speeds and forces are randomised once at spawn.
    bool randomizeValues = true;
    /// Scale of the depth spread between enemies.
    float zSpreadMultiplier = 2.0f;
    RANGE range = RANGE::ATTACKRANGE;
    ENEMYTACTIC enemyTactic = ENEMYTACTIC::ENGAGE;
    UNITSTATE enemyState = UNITSTATE::IDLE;
    DIRECTION currentDirection = DIRECTION::Right;
    /// Set once the target came within sight; never cleared.
    bool targetSpotted = false;
    /// Results of the last cliff, wall and ground probes.
    bool cliffSpotted = false;
    bool wallspotted = false;
    bool isGrounded = false;
    bool isDead = false;
    /// Direction of the current walk.
    engine::Vector3 moveDirection{0.0f};
    /// Straight-line distance to the target, refreshed every frame.
    float distance = 0.0f;
    /// Velocity applied at the next physics step while updateVelocity is set.
    engine::Vector3 fixedVelocity{0.0f};
    bool updateVelocity = false;
    /// States in which Move stops the enemy.
    std::vector<UNITSTATE> NoMovementStates{UNITSTATE::DEATH,
                                            UNITSTATE::ATTACK,
                                            UNITSTATE::DEFEND,
                                            UNITSTATE::GROUNDHIT,
                                            UNITSTATE::HIT,
                                            UNITSTATE::IDLE,
                                            UNITSTATE::KNOCKDOWNGROUNDED,
                                            UNITSTATE::STANDUP};
    /// States in which a hit is taken at all.
    std::vector<UNITSTATE> HitableStates{UNITSTATE::ATTACK,  UNITSTATE::DEFEND, UNITSTATE::HIT,
                                         UNITSTATE::IDLE,    UNITSTATE::KICK,   UNITSTATE::PUNCH,
                                         UNITSTATE::STANDUP, UNITSTATE::WALK,   UNITSTATE::KNOCKDOWNGROUNDED};
    /// Depth offset from the target's line, metres.
    float ZSpread = 0.0f;
    /// Target position minus own position, refreshed every frame.
    engine::Vector3 distanceToTarget{0.0f};
    /// States in which a hit may be blocked.
    std::vector<UNITSTATE> defendableStates{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::DEFEND};

    /// Raised with the unit's object when an enemy is destroyed by death; shared by all enemies.
    static UnitEvent OnUnitDestroy;

    /// Spawn set-up: name, target, registry refresh, defendable states, hit mask.
    void OnSpawned();
    /// Applies a waiting velocity; every physics step.
    void OnPhysicsStep();
    /// Hands the model's root-motion travel to the unit; every frame after all updates.
    void OnAfterFrame();
    /// Asks for this exact velocity at the next physics step, whatever the state.
    void SetVelocity(const engine::Vector3& velocity);
    /// Asks for a walk along direction at speed (m/s), keeping the fall; stops in NoMovementStates.
    void Move(const engine::Vector3& direction, float speed);
    /// Walks toward the target until proximityRange, backs away (along x only) inside proximityRange -
    /// movementMargin, stands between.
    void WalkTo(float proximityRange, float movementMargin);
    /// Starts the next attack of the list, unless the target is airborne and that is not allowed.
    void ATTACK();
    void Hit(const DamageObject& d) override;
    /// The reaction to a blocked hit; the defend animation's Ready ends it.
    void Defend();
    /// The hit box of the last attack, at its moment of impact.
    void CheckForHit();
    /// Flight, landing, slide, lying and getting up; the inflictor may be none.
    engine::Routine KnockDownSequence(engine::Ref<engine::GameObject> inflictor);
    /// Punched while lying: lies on, then gets up unless dead.
    engine::Routine GroundHit();
    bool IsGrounded();
    bool WallSpotted();
    bool PitfallSpotted();
    /// Faces d at once.
    void TurnToDir(DIRECTION d);
    /// Takes the facing toward t and turns toward it at rotationSpeed; nothing without t.
    void LookAtTarget(engine::Transform* t);
    /// One "HitEffect" at p, unrotated; the effect removes itself.
    void ShowHitEffectAtPosition(const engine::Vector3& p);
    /// End of an action: IDLE, standing still.
    void Ready();
    /// Multiplies the speeds and forces by random factors, once at spawn.
    void SetRandomValues();
    /// Raises OnUnitDestroy with this unit.
    void DestroyUnit();
    /// A random non-empty line of enemyNamesList; "" (and a log line) without a list.
    [[nodiscard]] std::string GetRandomName();

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<EnemyActions>& t);

protected:
    /// One turn LookAtTarget took whole (within the speed limit): from this world rotation toward this facing,
    /// the step and the rotation it gave. The turn is a pure function of those, so a facing held still (or
    /// swinging between the two roundings of a half turn) is not worked out again every frame.
    struct TurnMemo
    {
        engine::Quaternion from{0.0f, 0.0f, 0.0f, 0.0f};
        engine::Quaternion to{1.0f, 0.0f, 0.0f, 0.0f};
        float delta = 0.0f;
        DIRECTION direction = DIRECTION::Right;
        bool isSet = false;
    };

    [[nodiscard]] static bool Contains(const std::vector<UNITSTATE>& states, UNITSTATE state);
    void SetAnimatorTrigger(std::string_view name) const;
    void SetAnimatorFloat(std::string_view name, float value) const;
    void ShakeCamera(float intensity) const;
    void PlaySound(const std::string& sfxName) const;

private:
    std::array<TurnMemo, 2> turnMemos;
    /// The last ground, wall and cliff probes (the wall probe keeps the colliders it found: their layers
    /// are read afresh, as a layer set since the step is not in the world yet).
    ProbeMemo<ProbeKey<8>, bool> groundProbe;
    ProbeMemo<ProbeKey<5>, std::vector<engine::Collider*>> wallProbe;
    ProbeMemo<ProbeKey<4>, bool> cliffProbe;
    std::size_t nextTurnMemo = 0;
};

} // namespace game
