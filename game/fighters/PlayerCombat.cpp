/*
 * Turns punch and kick events into attacks, times them, and hands the current attack record to
 * whatever the hit box overlaps. An action is tried against the situational attacks first and then
 * against the combos; doAttack sets the state, points lastAttack at the chosen record and
 * schedules Ready. CheckForHit reads that record and sets targetHit, which Ready may use to decide
 * between the next combo entry and IDLE. A jump kick has no scheduled end and searches for victims
 * every frame in a coroutine. Velocity requests wait for the next physics step.
 */
#include "game/fighters/PlayerCombat.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyActions.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/CamShake.h"
#include "game/fighters/UnitAnimator.h"
#include "game/fighters/Weapon.h"

#include <algorithm>
#include <limits>

namespace game
{

namespace
{
/// Seconds a jump kick waits after take-off of the kick before its hit box starts looking for victims.
constexpr float kJumpKickHitDelay = 0.1f;
/// Camera shake per victim of a jump kick.
constexpr float kJumpKickShake = 0.1f;
} // namespace

void PlayerCombat::Reflect(engine::TypeBuilder<PlayerCombat>& t)
{
    // Runtime state is registered beside the tuning values; lastAttack, which points at a record
    // held elsewhere, and the event tokens stay out. doAttack schedules Ready by its string name,
    // so a rename has to be made in both places.
    t.Field("weaponBone", &PlayerCombat::weaponBone)
        .Field("animator", &PlayerCombat::animator)
        .Field("playerState", &PlayerCombat::playerState)
        .Field("rb", &PlayerCombat::rb)
        .Field("hitZRange", &PlayerCombat::hitZRange)
        .Field("attackNum", &PlayerCombat::attackNum)
        .Field("PunchCombo", &PlayerCombat::PunchCombo)
        .Field("KickCombo", &PlayerCombat::KickCombo)
        .Field("JumpKickData", &PlayerCombat::JumpKickData)
        .Field("GroundPunchData", &PlayerCombat::GroundPunchData)
        .Field("GroundKickData", &PlayerCombat::GroundKickData)
        .Field("RunningPunch", &PlayerCombat::RunningPunch)
        .Field("RunningKick", &PlayerCombat::RunningKick)
        .Field("blockAttacksFromBehind", &PlayerCombat::blockAttacksFromBehind)
        .Field("comboContinueOnHit", &PlayerCombat::comboContinueOnHit)
        .Field("resetComboChainOnChangeCombo", &PlayerCombat::resetComboChainOnChangeCombo)
        .Field("invulnerableDuringJump", &PlayerCombat::invulnerableDuringJump)
        .Field("hitRecoveryTime", &PlayerCombat::hitRecoveryTime)
        .Field("hitThreshold", &PlayerCombat::hitThreshold)
        .Field("hitKnockBackForce", &PlayerCombat::hitKnockBackForce)
        .Field("GroundAttackDistance", &PlayerCombat::GroundAttackDistance)
        .Field("knockdownHitCount", &PlayerCombat::knockdownHitCount)
        .Field("KnockdownTimeout", &PlayerCombat::KnockdownTimeout)
        .Field("KnockdownUpForce", &PlayerCombat::KnockdownUpForce)
        .Field("KnockbackForce", &PlayerCombat::KnockbackForce)
        .Field("KnockdownStandUpTime", &PlayerCombat::KnockdownStandUpTime)
        .Field("knockdownVoiceSFX", &PlayerCombat::knockdownVoiceSFX)
        .Field("hitVoiceSFX", &PlayerCombat::hitVoiceSFX)
        .Field("deathVoiceSFX", &PlayerCombat::deathVoiceSFX)
        .Field("defenceHitSFX", &PlayerCombat::defenceHitSFX)
        .Field("dropSFX", &PlayerCombat::dropSFX)
        .Field("currentDirection", &PlayerCombat::currentDirection)
        .Field("itemInRange", &PlayerCombat::itemInRange)
        .Field("currentWeapon", &PlayerCombat::currentWeapon)
        .Field("defendDirection", &PlayerCombat::defendDirection)
        .Field("continuePunchCombo", &PlayerCombat::continuePunchCombo)
        .Field("continueKickCombo", &PlayerCombat::continueKickCombo)
        .Field("lastAttackTime", &PlayerCombat::lastAttackTime)
        .Field("targetHit", &PlayerCombat::targetHit)
        .Field("hitKnockDownCount", &PlayerCombat::hitKnockDownCount)
        .Field("hitKnockDownResetTime", &PlayerCombat::hitKnockDownResetTime)
        .Field("LastHitTime", &PlayerCombat::LastHitTime)
        .Field("isDead", &PlayerCombat::isDead)
        .Field("EnemyLayer", &PlayerCombat::EnemyLayer)
        .Field("DestroyableObjectLayer", &PlayerCombat::DestroyableObjectLayer)
        .Field("EnvironmentLayer", &PlayerCombat::EnvironmentLayer)
        .Field("HitLayerMask", &PlayerCombat::HitLayerMask)
        .Field("isGrounded", &PlayerCombat::isGrounded)
        .Field("fixedVelocity", &PlayerCombat::fixedVelocity)
        .Field("updateVelocity", &PlayerCombat::updateVelocity)
        .Field("lastAttackInput", &PlayerCombat::lastAttackInput)
        .Field("lastAttackDirection", &PlayerCombat::lastAttackDirection)
        .Field("AttackStates", &PlayerCombat::AttackStates)
        .Field("HitableStates", &PlayerCombat::HitableStates)
        .Field("DefendStates", &PlayerCombat::DefendStates)
        .Field("MovementStates", &PlayerCombat::MovementStates)
        .Operation("Ready", &PlayerCombat::Ready)
        .Operation("CheckForHit", &PlayerCombat::CheckForHit)
        .Operation("Death", &PlayerCombat::Death)
        .Operation("ItemInRange", &PlayerCombat::ItemInRange)
        .Operation("ItemOutOfRange", &PlayerCombat::ItemOutOfRange)
        .Operation("interactWithItem", &PlayerCombat::interactWithItem)
        .Operation("pickupItem", &PlayerCombat::pickupItem)
        .Operation("useCurrentWeapon", &PlayerCombat::useCurrentWeapon)
        .Operation("UpdateHitCounter", &PlayerCombat::UpdateHitCounter)
        .RoutineOp("JumpKickInProgress", &PlayerCombat::JumpKickInProgress)
        .RoutineOp("destroyCurrentWeapon", &PlayerCombat::destroyCurrentWeapon);
}

INK_REGISTER_COMPONENT(PlayerCombat)

// ---- set-up and per-frame duties ----

void PlayerCombat::OnEnable()
{
    // Passing the component as owner makes the events skip these handlers once it is destroyed;
    // the tokens serve the ordinary removal in OnDisable.
    actionToken = InputManager::onInputEvent.Subscribe(*this, [this](const std::string& action, BUTTONSTATE state)
                                                       { OnInputEvent(action, state); });
    directionToken = InputManager::onDirectionInputEvent.Subscribe(*this, [this](engine::Vector2 dir, bool doubleTap)
                                                                   { OnDirectionInputEvent(dir, doubleTap); });
}

void PlayerCombat::OnDisable()
{
    InputManager::onInputEvent.Unsubscribe(actionToken);
    InputManager::onDirectionInputEvent.Unsubscribe(directionToken);
    // Tokens count up from 1, so 0 matches no subscription and a repeated OnDisable removes
    // nothing.
    actionToken = 0;
    directionToken = 0;
}

// Finds the sibling components and resolves the layers. A missing component is logged but does not
// stop the fighter: the code below tests each one before use.
void PlayerCombat::Start()
{
    animator = GetComponentInChildren<UnitAnimator>();
    playerState = GetComponent<UnitState>();
    rb = GetComponent<engine::Rigidbody>();
    EnemyLayer = engine::LayerMask::NameToLayer("Enemy");
    DestroyableObjectLayer = engine::LayerMask::NameToLayer("DestroyableObject");
    EnvironmentLayer = engine::LayerMask::NameToLayer("Environment");
    // Both hit-box searches use this mask, so colliders on other layers, the environment among
    // them, are not found as victims.
    HitLayerMask = engine::LayerMask::GetMask("Enemy", "DestroyableObject");

    const std::string& fighterName = gameObject()->name;
    if (!animator)
    {
        engine::Log::Error("game", "No player animator found inside " + fighterName);
    }
    if (!playerState)
    {
        engine::Log::Error("game", "No playerState component found on " + fighterName);
    }
    if (!rb)
    {
        engine::Log::Error("game", "No rigidbody component found on " + fighterName);
    }
    // JUMPING is appended to whatever the content already lists, and only when jumps give no
    // protection.
    if (!invulnerableDuringJump)
    {
        HitableStates.push_back(UNITSTATE::JUMPING);
    }
}

void PlayerCombat::Update()
{
    // The animator's parameter is the source of isGrounded, so the ground rules in the attack
    // decision follow it. Without an animator the last value stays.
    if (animator && animator->animator)
    {
        isGrounded = animator->animator->GetBool("isGrounded");
    }
    // Called every frame with the flag, held or not, and after isGrounded has been refreshed.
    Defend(InputManager::defendKeyDown);
}

void PlayerCombat::FixedUpdate()
{
    // Applies a queued velocity once and then drops the request, so the body is not pinned to that
    // velocity on later steps.
    if (updateVelocity)
    {
        if (rb)
        {
            rb->SetVelocity(fixedVelocity);
        }
        updateVelocity = false;
    }
}

void PlayerCombat::LateUpdate()
{
    // Root motion of the clips moves the model child; hand that travel to the fighter itself so the body
    // and its collider follow the lunge. The model's local x points against the facing.
    if (!animator || !animator->animator || !animator->animator->applyRootMotion)
    {
        return;
    }
    engine::Transform* model = animator->transform();
    const engine::Vector3 p = model->localPosition;
    if (p == engine::Vec3::zero)
    {
        return;
    }
    // The offset is used up here. Left in place, the same travel would be added to the fighter
    // again on the next frame.
    model->localPosition = engine::Vec3::zero;
    // With a direction sign of 1, a model offset of (-0.2, 0, 0) moves the fighter by +0.2 along
    // world x.
    transform()->SetPosition(transform()->position() + p * -DirectionSign(currentDirection));
}

// Queues a velocity for the next FixedUpdate. When several calls come before that step, the last
// one wins.
void PlayerCombat::SetVelocity(const engine::Vector3& velocity)
{
    fixedVelocity = velocity;
    updateVelocity = true;
}

// Without a UnitState the fighter counts as IDLE, and SetState then does nothing.
UNITSTATE PlayerCombat::State() const
{
    return playerState ? playerState->currentState : UNITSTATE::IDLE;
}

void PlayerCombat::SetState(UNITSTATE state)
{
    if (playerState)
    {
        playerState->currentState = state;
    }
}

bool PlayerCombat::Contains(const std::vector<UNITSTATE>& states, UNITSTATE state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

void PlayerCombat::OnDirectionInputEvent(engine::Vector2 v, bool doubleTapActive)
{
    (void)doubleTapActive;
    // A centred or purely vertical stick keeps the facing. A turn refused because of the state is
    // not lost for keyboard or gamepad: InputManager repeats a held direction every frame, so it
    // takes effect once the state allows it.
    if (Contains(MovementStates, State()) && v.x != 0.0f)
    {
        currentDirection = v.x < 0.0f ? DIRECTION::Left : DIRECTION::Right;
    }
}

// ---- the attack decision ----

void PlayerCombat::OnInputEvent(const std::string& action, BUTTONSTATE buttonState)
{
    // AttackStates must contain PUNCH and KICK for a follow-up to be ordered during an attack,
    // because such a press has to pass this gate too.
    if (!Contains(AttackStates, State()) || isDead)
    {
        return;
    }
    // The first rule that matches decides; situations (running, an item, a weapon, a downed enemy) come
    // before the combos.
    if (!StartSituationalAttack(action, buttonState))
    {
        ContinueDecisionWithCombos(action, buttonState);
    }
}

// Returns true when a rule matched, even if its record has an empty trigger and nothing is played.
// The press is then used up and does not fall through to the combos.
bool PlayerCombat::StartSituationalAttack(const std::string& action, BUTTONSTATE buttonState)
{
    const UNITSTATE state = State();
    const bool isPress = buttonState == BUTTONSTATE::PRESS;
    const bool isPunch = isPress && action == "Punch";
    const bool isKick = isPress && action == "Kick";

    // Running attacks.
    if ((isPunch || isKick) && state == UNITSTATE::RUN && isGrounded)
    {
        if (animator)
        {
            animator->SetAnimatorBool("Run", false);
        }
        // The state is ATTACK rather than PUNCH or KICK, so a press during a running attack cannot
        // book a combo follow-up.
        DamageObject& running = isPunch ? RunningPunch : RunningKick;
        if (!running.animTrigger.empty())
        {
            doAttack(running, UNITSTATE::ATTACK, action);
        }
        return true;
    }
    // Weapons share the punch.
    if (isPunch && itemInRange && isGrounded && !currentWeapon)
    {
        // Only an empty hand reaches for the item. With a weapon held, the next rule uses that
        // weapon even beside an item.
        interactWithItem();
        return true;
    }
    if (isPunch && isGrounded && currentWeapon)
    {
        useCurrentWeapon();
        return true;
    }
    // Ground attacks on a downed enemy; the search runs only when the state allows the attack.
    if (isPunch && state != UNITSTATE::PUNCH && NearbyEnemyDown() && isGrounded)
    {
        if (!GroundPunchData.animTrigger.empty())
        {
            doAttack(GroundPunchData, UNITSTATE::GROUNDPUNCH, "Punch");
        }
        return true;
    }
    if (isKick && state != UNITSTATE::KICK && NearbyEnemyDown() && isGrounded)
    {
        if (!GroundKickData.animTrigger.empty())
        {
            doAttack(GroundKickData, UNITSTATE::GROUNDKICK, "Kick");
        }
        return true;
    }
    return false;
}

void PlayerCombat::ContinueDecisionWithCombos(const std::string& action, BUTTONSTATE buttonState)
{
    const UNITSTATE state = State();
    const bool isPress = buttonState == BUTTONSTATE::PRESS;
    const bool isPunch = isPress && action == "Punch";
    const bool isKick = isPress && action == "Kick";

    // Every action reaches this step, releases included.
    if (resetComboChainOnChangeCombo && action != lastAttackInput)
    {
        // With -1, the increment in ChooseComboEntry lands on entry 0, so a kick after two punches
        // starts the kick combo at its first entry even inside the time window.
        attackNum = -1;
    }

    const bool isAttacking = state == UNITSTATE::PUNCH || state == UNITSTATE::KICK;
    if (isPunch && !isAttacking && isGrounded)
    {
        DamageObject* entry = ChooseComboEntry(PunchCombo, continuePunchCombo);
        if (entry != nullptr && !entry->animTrigger.empty())
        {
            doAttack(*entry, UNITSTATE::PUNCH, "Punch");
        }
        return;
    }
    // A punch during a punch only books a follow-up, which Ready plays when the current attack's
    // duration is over. The last entry takes no order: with three entries, one is accepted at
    // index 0 or 1 but not at 2.
    if (isPunch && state == UNITSTATE::PUNCH && !continuePunchCombo && isGrounded &&
        attackNum < static_cast<int>(PunchCombo.size()) - 1)
    {
        continuePunchCombo = true;
        // At most one follow-up is booked, so ordering one kind cancels the other.
        continueKickCombo = false;
        return;
    }
    // Either button in the air is the jump kick, recorded as a kick.
    if ((isPunch || isKick) && !isGrounded)
    {
        StartJumpKick();
        return;
    }
    if (isKick && !isAttacking && isGrounded)
    {
        // An index without an entry is skipped; an entry with an empty trigger is played as given.
        if (DamageObject* entry = ChooseComboEntry(KickCombo, continueKickCombo))
        {
            doAttack(*entry, UNITSTATE::KICK, "Kick");
        }
        return;
    }
    // Same booking rule as for punches. A kick pressed during a punch, or a punch during a kick,
    // books nothing.
    if (isKick && state == UNITSTATE::KICK && !continueKickCombo && isGrounded &&
        attackNum < static_cast<int>(KickCombo.size()) - 1)
    {
        continueKickCombo = true;
        continuePunchCombo = false;
    }
}

DamageObject* PlayerCombat::ChooseComboEntry(std::vector<DamageObject>& combo, bool continueFlag)
{
    const int length = static_cast<int>(combo.size());
    if (lastAttack == nullptr)
    {
        attackNum = 0;
    }
    else if (engine::Time::time() < lastAttackTime + lastAttack->duration + lastAttack->comboResetTime &&
             !continueFlag && attackNum < length - 1)
    {
        // The window runs from the start of the previous attack, whichever combo it belonged to.
        ++attackNum;
    }
    else
    {
        attackNum = 0;
    }
    // An empty combo gives null, since index 0 is not below length 0.
    return attackNum >= 0 && attackNum < length ? &combo[static_cast<std::size_t>(attackNum)] : nullptr;
}

void PlayerCombat::StartJumpKick()
{
    if (JumpKickData.animTrigger.empty())
    {
        return;
    }
    doAttack(JumpKickData, UNITSTATE::JUMPKICK, "Kick");
    // The coroutine lives on the JUMPKICK state and the attack record that doAttack has just set.
    StartCoroutine(JumpKickInProgress(), "JumpKickInProgress");
}

// The common launch for attacks chosen here. It records everything the later hit search and Ready
// depend on: the record, start time, input name and facing.
void PlayerCombat::doAttack(DamageObject& d, UNITSTATE state, const std::string& inputAction)
{
    if (animator)
    {
        animator->SetAnimatorTrigger(d.animTrigger);
    }
    SetState(state);
    // Points at the caller's record instead of copying it, so a combo list must not be resized
    // while its entry is the last attack.
    lastAttack = &d;
    // Keeps a weapon reference from an earlier attack from being carried into this one.
    lastAttackWeapon.reset();
    // Victims receive this record in Hit, so the attacker's object has to be in it before any
    // search runs.
    d.inflictor = gameObject();
    lastAttackTime = engine::Time::time();
    lastAttackInput = inputAction;
    // Frozen for CheckForHit, so turning after the launch does not swing the hit box to the other
    // side.
    lastAttackDirection = currentDirection;
    TurnToDir(currentDirection);
    // An attack on the ground stops the walk; in the air the velocity is left alone so the jump
    // carries on.
    if (isGrounded)
    {
        SetVelocity(engine::Vec3::zero);
    }
    if (d.forwardForce > 0.0f && animator)
    {
        animator->StartCoroutine(animator->AddForceRoutine(d.forwardForce));
    }
    // A jump kick lasts until the landing ends it.
    if (state != UNITSTATE::JUMPKICK)
    {
        // Ready is what ends this attack, so duration also sets the earliest moment a booked
        // follow-up can start.
        Invoke("Ready", d.duration);
    }
}

// Runs when the attack's duration is over. A booked follow-up starts straight away without passing
// through IDLE; otherwise the fighter is released to IDLE.
void PlayerCombat::Ready()
{
    if (comboContinueOnHit && !targetHit)
    {
        // A miss closes the combo window and drops any order given during it.
        lastAttackTime = 0.0f;
        continuePunchCombo = false;
        continueKickCombo = false;
    }
    if (continuePunchCombo)
    {
        ContinueCombo(PunchCombo, UNITSTATE::PUNCH, "Punch");
    }
    else if (continueKickCombo)
    {
        ContinueCombo(KickCombo, UNITSTATE::KICK, "Kick");
    }
    else
    {
        SetState(UNITSTATE::IDLE);
    }
}

void PlayerCombat::ContinueCombo(std::vector<DamageObject>& combo, UNITSTATE state, const char* inputAction)
{
    // Cleared before the next attack starts, so a press during that attack can book another one.
    continuePunchCombo = false;
    continueKickCombo = false;
    // Steps without testing the time window, since the order was given in time. Three entries run
    // 0, 1, 2 and then back to 0; an empty combo gives 0, which the size test below rejects.
    attackNum = attackNum < static_cast<int>(combo.size()) - 1 ? attackNum + 1 : 0;
    const bool isPlayable =
        attackNum < static_cast<int>(combo.size()) && !combo[static_cast<std::size_t>(attackNum)].animTrigger.empty();
    if (isPlayable)
    {
        doAttack(combo[static_cast<std::size_t>(attackNum)], state, inputAction);
    }
    else
    {
        // An entry that cannot be played ends the attack rather than leaving the fighter stuck in it.
        SetState(UNITSTATE::IDLE);
    }
}

// ---- the hit box ----

void PlayerCombat::HitBox(DIRECTION dir, engine::Vector3& center, engine::Vector3& halfExtents) const
{
    // Needs a current attack; both callers test lastAttack before calling.
    const DamageObject& d = *lastAttack;
    // For a fighter at x 3 with a direction sign of 1, collDistance 0.8 and collHeight 1, the
    // centre lies at x 3.8, one unit above the fighter's position.
    center = transform()->position() + engine::Vec3::up * d.collHeight +
             engine::Vec3::right * (DirectionSign(dir) * d.collDistance);
    // The overlap query takes half sizes. CollSize 1 and hitZRange 2 give (0.5, 0.5, 1): width and
    // height come from the attack, depth from the fighter.
    halfExtents = {d.CollSize / 2.0f, d.CollSize / 2.0f, hitZRange / 2.0f};
}

// Makes one search with the last attack's box and tells the victims found. It does nothing before
// the first attack.
void PlayerCombat::CheckForHit()
{
    if (lastAttack == nullptr)
    {
        return;
    }
    engine::Vector3 center;
    engine::Vector3 halfExtents;
    HitBox(lastAttackDirection, center, halfExtents);
    const std::vector<engine::Collider*> found =
        engine::Physics::OverlapBox(center, halfExtents, engine::Quat::identity, HitLayerMask);
    // Victims are told through Refs: a hit may destroy the next collider's object or the attack record's
    // owner (a weapon that breaks).
    std::vector<engine::Ref<engine::Collider>> colliders(found.begin(), found.end());
    for (const engine::Ref<engine::Collider>& collider : colliders)
    {
        // Both are tested again for every collider, because the previous victim's Hit may have
        // destroyed the one or cleared the other.
        if (!collider || lastAttack == nullptr)
        {
            continue;
        }
        if (auto* victim = collider->gameObject()->GetComponent<IDamagable<DamageObject>>())
        {
            victim->Hit(*lastAttack);
            targetHit = true;
        }
    }
    // An empty search is a miss, which closes the combo in Ready when comboContinueOnHit is set.
    if (colliders.empty())
    {
        targetHit = false;
    }
    // The weapon is told once per search, not once per victim: a swing through three enemies makes
    // one call. It is checked after the hits because they may have taken it away.
    if (lastAttackInput == "WeaponAttack" && targetHit && currentWeapon)
    {
        currentWeapon->onHitSomething();
    }
}

// Searches once per frame while the kick lasts, since the fighter keeps moving through the air. A
// change of state ends the loop at its next test.
engine::Routine PlayerCombat::JumpKickInProgress()
{
    if (animator)
    {
        animator->SetAnimatorBool("JumpKickActive", true);
    }
    // Declared outside the loop so that it spans the whole kick; inside, an enemy would be hit
    // again on every frame of overlap.
    std::vector<engine::Ref<engine::GameObject>> alreadyHit;
    co_await engine::WaitSeconds(kJumpKickHitDelay);
    while (State() == UNITSTATE::JUMPKICK && lastAttack != nullptr)
    {
        engine::Vector3 center;
        engine::Vector3 halfExtents;
        // Uses the present facing and position each frame, where CheckForHit uses the facing
        // stored at launch.
        HitBox(currentDirection, center, halfExtents);
        const std::vector<engine::Collider*> found =
            engine::Physics::OverlapBox(center, halfExtents, engine::Quat::identity, HitLayerMask);
        std::vector<engine::Ref<engine::Collider>> colliders(found.begin(), found.end());
        for (const engine::Ref<engine::Collider>& collider : colliders)
        {
            if (!collider || lastAttack == nullptr)
            {
                continue;
            }
            engine::GameObject* object = collider->gameObject();
            const auto isSame = [object](const engine::Ref<engine::GameObject>& g) { return g.get() == object; };
            if (std::any_of(alreadyHit.begin(), alreadyHit.end(), isSame))
            {
                continue;
            }
            // Each victim is hit at most once per kick.
            alreadyHit.emplace_back(object);
            // An object that takes no damage is already in the list as well, so later frames skip
            // it without another lookup.
            if (auto* victim = object->GetComponent<IDamagable<DamageObject>>())
            {
                victim->Hit(*lastAttack);
                ShakeCamera(kJumpKickShake);
            }
        }
        co_await engine::NextFrame();
    }
}

// ---- searching, facing ----

bool PlayerCombat::NearbyEnemyDown() const
{
    // Enemies keep their state in EnemyActions.
    const engine::Vector3 position = transform()->position();
    // Only the nearest faced enemy within reach is judged. With GroundAttackDistance 1.5, a
    // standing enemy at 0.5 hides a downed one at 0.9, and the press goes on to the combos.
    const engine::GameObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const engine::Ref<engine::GameObject>& enemy : EnemyManager::activeEnemies)
    {
        // The list may hold references to destroyed enemies; they are skipped here.
        if (!enemy || !isFacingTarget(enemy.get()))
        {
            continue;
        }
        const float distance = engine::Vec3::Distance(position, enemy->transform().position());
        // Both tests are strict: an enemy exactly at GroundAttackDistance is out of reach, and of
        // two at equal distance the first in the list is kept.
        if (distance < nearestDistance && distance < GroundAttackDistance)
        {
            nearest = enemy.get();
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
    {
        return false;
    }
    const EnemyActions* enemy = nearest->GetComponent<EnemyActions>();
    // Just this one state counts as down; an enemy in any other state is left to the normal
    // attacks.
    return enemy != nullptr && enemy->enemyState == UNITSTATE::KNOCKDOWNGROUNDED;
}

bool PlayerCombat::isFacingTarget(const engine::GameObject* g) const
{
    if (g == nullptr)
    {
        return false;
    }
    const float gx = g->transform().position().x;
    const float x = transform()->position().x;
    // Only world x is compared, so height and depth play no part. A target at exactly the
    // fighter's x is faced in neither direction.
    return (gx > x && currentDirection == DIRECTION::Left) || (gx < x && currentDirection == DIRECTION::Right);
}

void PlayerCombat::TurnToDir(DIRECTION d)
{
    // The forward axis is turned along world z, not along the facing. A sign of 1 gives forward
    // (0, 0, -1), which puts local x along world -x; LateUpdate negates the root motion for this
    // reason.
    transform()->SetRotation(engine::Quat::LookRotation({0.0f, 0.0f, -DirectionSign(d)}));
}

// ---- feedback helpers ----

void PlayerCombat::ShakeCamera(float intensity) const
{
    // The shake is optional feedback: without a main camera, or a CamShake on it, the hit goes on
    // unshaken.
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

engine::Vector3 PlayerCombat::SoundPosition() const
{
    // One unit above the fighter's origin, so sounds do not come from the feet when the origin is
    // at ground level.
    return transform()->position() + engine::Vec3::up;
}

} // namespace game
