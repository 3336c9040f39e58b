// NPCBase: what every NPC shares, criminal or police side, humanoid or ship: side, kind and behaviour state;
// health and its floating bar; the interchangeable looks; the three attack forms (melee swing, ranged shot,
// ship cannon) with their clip events and delays; the damage sweep over the NPCs in its attack sensor; turning
// toward a target; the ragdoll fall and the grey-out at death; and the cleanup when it is removed.
//
// The derived classes decide: the criminal (NPC) and the allies override the virtual steps below. The spawner
// creates the template instance (looks hidden at creation) and calls Init; from then on the derived class
// drives it through its repeating chase step and the sensor's attack ticks. Death is noticed by the per-frame
// check of `health`, so an NPC dies at most one frame after the killing hit.
//
// Delayed calls and tweens of an NPC's movement decisions carry its instance id as their id (TweenTag), so one
// kill cancels them all; removing the NPC kills those, the tweens aimed at it and its chase step.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/game/shared_types.h"
#include "src/npc/infront_of_npc_trigger.h"
#include "src/npc/npc_mesh.h"
#include "src/npc/npc_types.h"
#include "src/player/weapon_target.h"

namespace engine {
class Animator;
class MeshRenderer;
class NavAgent;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine
class MoveToRandomSpotEnterTrigger;
class NPCCanvas;

class NPCBase : public WeaponTarget {
public:
    static constexpr const char* kChaseStep = "ChaseEnemy";
    static constexpr float kChaseStepFirst = 0.5f;    ///< s after Init
    static constexpr float kChaseStepPeriod = 0.33f;  ///< s
    static constexpr float kMeleeSpeed = 1.75f;       ///< swing playback speed
    static constexpr float kMeleeHitTime = 0.25f;     ///< normalised time of the swing's hit
    static constexpr float kMeleeFollowUp = 0.5f;     ///< s after the swing ends
    static constexpr float kRangedSpeed = 2.5f;
    static constexpr float kRangedHitDelay = 0.1f;    ///< s after the shot
    static constexpr float kRangedFollowUp = 2;       ///< s after the shot
    static constexpr float kCannonTurnTime = 0.75f;
    static constexpr float kCannonHitDelay = 0.1f;
    static constexpr float kCannonFollowUp = 1.25f;   ///< s after the hit
    static constexpr float kProjectileLife = 1;       ///< s, projectiles and hit effects
    static constexpr float kFloatingTextOffset = 20;
    static constexpr const char* kRagdolledLayer = "Ragdolled";

    static void Reflect(engine::ClassBuilder<NPCBase>& c);

    NpcTeam npcTeam = NpcTeam::Red;
    NPCType npcType = NPCType::Humanoid;
    NPCAttackType npcAttackType = NPCAttackType::Melee;
    NPCState npcState = NPCState::NonAgressive;
    engine::Ref<InfrontOfNPCTrigger> infrontOfNpcTrigger;  ///< attack sensor of the active look
    bool canBeInteractedWith = false;  ///< true once initialised
    engine::Ref<engine::SceneObject> chasedObject;  ///< current target
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;  ///< collected for the grey-out
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
    float agentChaseSpeed = 4.5f;     ///< navigation speed while chasing
    float defaultMoveSpeed = 2;       ///< navigation speed while wandering
    float defaultAcceleration = 8;
    float damageToDeal = 0;           ///< one hit; from the level table
    std::vector<NPCMesh> npcMeshes;   ///< the interchangeable looks
    NPCMesh activeNPCMesh;            ///< the look chosen at Init; meshParent null while none is
    engine::Ref<engine::Rigidbody> mainRb;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRbs;  ///< limb bodies switched to physics at death
    engine::Ref<MoveToRandomSpotEnterTrigger> moveTrigger;   ///< wander-target marker
    engine::Ref<engine::NavAgent> agent;
    float health = 100;
    float maxHealth = 100;
    bool isAlive = true;
    bool isMoving = false;  ///< walking to a wander target
    float delayBeforeStartingToRecoverHp = 2;  ///< kept on the template; NPC health never regenerates
    float durationOfHpRegen = 2;
    engine::Ref<NPCCanvas> npcCanvas;
    int xpToGiveOnKilled = 0;  ///< from the level table
    // The humanoid looks' animation, the same for criminals and allies.
    engine::BlendControllerRef _Controller;        ///< idle-walk-run blend; its parameter is Speed
    engine::Ref<engine::Animator> animationMixer;  ///< on the active look's meshParent, found at Init
    engine::AnimationClipRef terrifiedAC;          ///< the melee swing
    engine::AnimationClipRef onHitAC;              ///< no behaviour plays it
    std::string _ActionMask;                       ///< applied to ActionLayer
    int BaseLayer = 0;                             ///< locomotion and attacks
    int ActionLayer = 1;
    engine::TemplateRef bulletPrefab;              ///< no behaviour reads it: shots use the registry's bullet

    // The overridable steps, in this order.
    void OnCreate() override;
    virtual void Init(const SpawnDataNPC& data);
    /// Base: greys the NPC out.
    virtual void OnDie();
    void OnUpdate() override;
    virtual void Attack(engine::Ref<engine::SceneObject> target);
    /// The hit of the current attack lands.
    virtual void DoDamage();
    /// The periodic chase step (named call "ChaseEnemy").
    virtual void ChaseEnemy();
    void OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) override;
    /// Decision after an attack.
    virtual void DoWeContinueChasing();
    virtual void StartChasing();
    virtual void StopNpcAtSpot(bool doWeContinueChasingLogic, bool changeStateToNonAgressive);

    void OnDestroy() override;

    bool IsAlive() const override { return isAlive; }
    /// The active look's mesh, or the NPC itself without one.
    engine::Transform& SeenAt() override;

    /// The locomotion blend parameter: 0 stands, 0.5 walks, 1 runs.
    float Speed() const;
    void SetSpeed(float value);

    void TakeDamage(float damage);
    /// Slider = health fraction; the bar becomes fully visible.
    void RefreshHpBar();
    /// None also makes the NPC NonAgressive.
    void SetChasedObject(engine::Ref<engine::SceneObject> target);

    void MeleeAttack(engine::Animator& mixer, int baseLayer, const engine::AnimationClipRef& meleeAttackAc,
                     const engine::BlendControllerRef& locomotion);
    void RangedAttack(engine::Animator& mixer, int baseLayer, const engine::AnimationClipRef& rangedAttackAc,
                      const engine::BlendControllerRef& locomotion, const engine::TemplateRef& projectile);
    void ShipCannonAttack(const engine::TemplateRef& cannonBall, engine::Transform& muzzle);
    /// A humanoid's attack by its kind: the ranged shot with `rangedAc` and the registry's bullet, or the melee
    /// swing (terrifiedAC); false (logged) without an animation component to time it.
    bool LookAttack(const engine::AnimationClipRef& rangedAc);
    /// Hits every living NPC of side `teamToHit` in `sensor`, each with a floating "-<damage>" in `textColor`.
    void CheckForEnemiesInTriggerAndDamageThem(InfrontOfNPCTrigger& sensor, NpcTeam teamToHit, float damage,
                                               engine::Color textColor);
    void FaceTarget(engine::Ref<engine::SceneObject> target);
    void ClearObjectsInsideTriggerFromNulls();
    void Ragdollify(engine::Animator* mixer);
    void ChangeToGrey();
    void GetMeshRenderers();
    /// A point of the navigation mesh near a random point at `dist` from `origin`; `origin` without a mesh.
    static engine::Vec3 RandomNavSphere(engine::Vec3 origin, float dist, int areaMask);

    /// The id this NPC's movement tweens and delayed calls carry.
    int TweenTag() const { return GetInstanceID(); }
    /// Whether the agent may take commands: present, enabled and on the navigation mesh.
    bool AgentUsable() const;

protected:
    /// Shows `look` and its sensor and makes them the NPC's: the sensor, the animation component (its mask and
    /// locomotion playing), the agent's resting distances; the NPC can now be interacted with.
    void ActivateLook(const NPCMesh& look);
    /// Health (full), damage and the bar's level text from the manager's row for `level`, the first two times
    /// `factor`; null (logged) when the table has no such row.
    const NPCLevel* ApplyLevel(int level, float factor);
    /// The body at death: the root body kinematic without gravity, its own collider off, the registry's death
    /// effect on it, the bar hidden.
    void LayBodyDown();
    /// Speed tweened to 0 over `duration` s, carrying this NPC's tag.
    void TweenSpeedToZero(float duration);
    /// "-<damage>" with one decimal over `at`, on the first view.
    static void ShowDamageText(engine::Transform& at, float damage, engine::Color color);
    /// DoWeContinueChasing on `npc` after `delay` s, unless it is gone by then.
    static void FollowUp(NPCBase& npc, float delay);

private:
    float speed_ = 0;  // the blend parameter while no mixer holds it
};
