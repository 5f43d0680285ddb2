#pragma once
// The player's fighting component: punch and kick combos with their timing windows, running, ground and jump
// attacks, the hit box that finds victims, holding the guard, taking hits, the knock-down and death, and the
// weapon pick-up and swing. It shares the fighter's UnitState with the movement component and owns the body
// in every state the movement component does not act in.
// Attacks live in PlayerCombat.cpp, the receiving side in PlayerCombatDefence.cpp, weapons in
// PlayerCombatWeapon.cpp.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/LayerMask.h"
#include "game/fighters/DIRECTION.h"
#include "game/fighters/DamageObject.h"
#include "game/fighters/IDamagable.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/UnitState.h"
#include "game/fighters/Weapon.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Rigidbody;
class Transform;
} // namespace engine

namespace game
{

class UnitAnimator;

class PlayerCombat : public engine::Behaviour, public IDamagable<DamageObject>
{
    INK_COMPONENT(PlayerCombat)
public:
    /// Bone that carries a picked-up weapon.
    engine::Ref<engine::Transform> weaponBone;
    engine::Ref<UnitAnimator> animator;
    engine::Ref<UnitState> playerState;
    engine::Ref<engine::Rigidbody> rb;
    /// Depth (z size) of every hit box, metres.
    float hitZRange = 2.0f;
    /// Index of the current entry of the current combo; -1 before the first.
    int attackNum = -1;
    std::vector<DamageObject> PunchCombo;
    std::vector<DamageObject> KickCombo;
    DamageObject JumpKickData;
    DamageObject GroundPunchData;
    DamageObject GroundKickData;
    DamageObject RunningPunch;
    DamageObject RunningKick;
    /// The record of the attack last started (one of the records above or the weapon's); none before the
    /// first attack. The hit box and the victims read it.
    DamageObject* lastAttack = nullptr;
    /// The guard also blocks attacks from behind.
    bool blockAttacksFromBehind = false;
    /// A combo goes on only when the previous attack hit something.
    bool comboContinueOnHit = true;
    /// Switching between "Punch" and "Kick" starts the chain over.
    bool resetComboChainOnChangeCombo = false;
    /// When clear, JUMPING joins HitableStates at set-up.
    bool invulnerableDuringJump = false;
    /// Seconds spent reeling in HIT.
    float hitRecoveryTime = 0.4f;
    /// Seconds after an accepted hit during which further hits are ignored.
    float hitThreshold = 0.2f;
    /// Push (m/s) of a blocked hit.
    float hitKnockBackForce = 1.5f;
    /// Reach in metres of the search for a downed enemy.
    float GroundAttackDistance = 1.5f;
    /// Consecutive hits that knock the fighter down.
    int knockdownHitCount = 3;
    /// Seconds spent lying on the ground.
    float KnockdownTimeout = 0.0f;
    /// Launch speeds of a knock-down, m/s: up, and away from the inflictor.
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    /// Seconds spent in STANDUP.
    float KnockdownStandUpTime = 0.8f;
    /// Sound names; "" plays nothing.
    std::string knockdownVoiceSFX;
    std::string hitVoiceSFX;
    std::string deathVoiceSFX;
    std::string defenceHitSFX;
    std::string dropSFX;
    /// Facing used for attacks.
    DIRECTION currentDirection = DIRECTION::Right;
    /// The weapon item in reach, told by the item itself.
    engine::Ref<engine::GameObject> itemInRange;
    /// The carried weapon: the very record of the pickup it came from, shared with it; none when unarmed.
    std::shared_ptr<Weapon> currentWeapon;
    DIRECTION defendDirection = DIRECTION::Right;
    /// A punch was ordered during a punch; a kick during a kick.
    bool continuePunchCombo = false;
    bool continueKickCombo = false;
    /// Game time the last attack started.
    float lastAttackTime = 0.0f;
    /// The last hit check found a victim.
    bool targetHit = false;
    int hitKnockDownCount = 0;
    /// Hits closer together than this many seconds count as consecutive.
    int hitKnockDownResetTime = 2;
    /// Game time of the last counted hit.
    float LastHitTime = 0.0f;
    bool isDead = false;
    int EnemyLayer = 0;
    int DestroyableObjectLayer = 0;
    int EnvironmentLayer = 0;
    /// What hit boxes test against: the Enemy and DestroyableObject layers.
    engine::LayerMask HitLayerMask;
    /// Copy of the animator's "isGrounded", taken every frame.
    bool isGrounded = false;
    /// Velocity imposed at the next physics step while updateVelocity is set.
    engine::Vector3 fixedVelocity{0.0f};
    bool updateVelocity = false;
    /// "Punch", "Kick" or "WeaponAttack".
    std::string lastAttackInput;
    /// Facing when the last attack started; the hit box goes that way.
    DIRECTION lastAttackDirection = DIRECTION::Right;
    std::vector<UNITSTATE> AttackStates{UNITSTATE::IDLE,  UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                        UNITSTATE::PUNCH, UNITSTATE::KICK, UNITSTATE::DEFEND};
    std::vector<UNITSTATE> HitableStates{UNITSTATE::DEFEND,     UNITSTATE::HIT,        UNITSTATE::IDLE,
                                         UNITSTATE::LAND,       UNITSTATE::PUNCH,      UNITSTATE::KICK,
                                         UNITSTATE::THROW,      UNITSTATE::WALK,       UNITSTATE::RUN,
                                         UNITSTATE::GROUNDKICK, UNITSTATE::GROUNDPUNCH};
    std::vector<UNITSTATE> DefendStates{UNITSTATE::IDLE, UNITSTATE::DEFEND, UNITSTATE::WALK, UNITSTATE::RUN};
    /// States in which the facing follows the stick.
    std::vector<UNITSTATE> MovementStates{UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                          UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};

    // Attacking.
    /// Asks for this velocity at the next physics step; zero stops the fighter.
    void SetVelocity(const engine::Vector3& velocity);
    /// Forgets the velocity asked for, unapplied; the movement calls it when it sets a newer one itself, so
    /// a stale stop cannot land after (and wipe) a take-off or a landing.
    void DropPendingVelocity() { updateVelocity = false; }
    void OnDirectionInputEvent(engine::Vector2 v, bool doubleTapActive);
    /// The attack decision.
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    /// Starts the attack of record d in the given state; d must outlive the attack (it is one of this
    /// component's records or the carried weapon's).
    void doAttack(DamageObject& d, UNITSTATE state, const std::string& inputAction);
    /// End of an action: carries out a combo order or returns to IDLE. Scheduled, and called by the animation.
    void Ready();
    /// The hit box of the last attack, at its moment of impact.
    void CheckForHit();
    engine::Routine JumpKickInProgress();
    /// The nearest faced active enemy within GroundAttackDistance lies on the ground.
    [[nodiscard]] bool NearbyEnemyDown() const;
    /// g lies on the side the fighter faces; false for none or the same x.
    [[nodiscard]] bool isFacingTarget(const engine::GameObject* g) const;
    /// Turns at once to face d.
    void TurnToDir(DIRECTION d);

    // Defending, being hit, knock-down and death.
    /// The held guard, every frame with the class-wide defend flag.
    void Defend(bool defend);
    void Hit(const DamageObject& d) override;
    /// The reaction to a blocked hit.
    void Defend(const DamageObject& d);
    void UpdateHitCounter();
    /// A ray from the capsule's centre down to just below its bottom, against Environment; false without
    /// a body or capsule.
    [[nodiscard]] bool IsGrounded() const;
    /// Started under its own name so a running one can be stopped by name; the inflictor may be none.
    engine::Routine KnockDownSequence(engine::Ref<engine::GameObject> inflictor);
    /// The "Death" message; only the first delivery counts.
    void Death();

    // Weapons.
    void ItemInRange(engine::GameObject* item);
    void ItemOutOfRange(engine::GameObject* item);
    void interactWithItem();
    void pickupItem();
    void equipWeapon(const std::shared_ptr<Weapon>& w);
    void useCurrentWeapon();
    engine::Routine destroyCurrentWeapon(float delay);
    [[nodiscard]] std::shared_ptr<Weapon> GetCurrentWeapon() const { return currentWeapon; }

    static void Reflect(engine::TypeBuilder<PlayerCombat>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    [[nodiscard]] UNITSTATE State() const;
    void SetState(UNITSTATE state);
    [[nodiscard]] static bool Contains(const std::vector<UNITSTATE>& states, UNITSTATE state);
    /// The running, pick-up, weapon and ground attack rules; false when none of them matched.
    bool StartSituationalAttack(const std::string& action, BUTTONSTATE buttonState);
    /// The chain reset and the combo, order and jump kick rules.
    void ContinueDecisionWithCombos(const std::string& action, BUTTONSTATE buttonState);
    /// The combo entry the next press plays (updates attackNum); nullptr when the index has no entry.
    DamageObject* ChooseComboEntry(std::vector<DamageObject>& combo, bool continueFlag);
    /// Carries out a combo order left over from the attack that just ended.
    void ContinueCombo(std::vector<DamageObject>& combo, UNITSTATE state, const char* inputAction);
    void StartJumpKick();
    /// Centre and half extents of a hit box of the last attack toward facing dir.
    void HitBox(DIRECTION dir, engine::Vector3& center, engine::Vector3& halfExtents) const;
    void ShakeCamera(float intensity) const;
    void PlaySound(const std::string& sfxName, const engine::Vector3& position) const;
    [[nodiscard]] engine::Vector3 SoundPosition() const;

    /// The weapon whose record lastAttack points into, kept alive while lastAttack may be read.
    std::shared_ptr<Weapon> lastAttackWeapon;
    InputManager::ActionEvent::Token actionToken = 0;
    InputManager::DirectionInputEvent::Token directionToken = 0;
};

} // namespace game
