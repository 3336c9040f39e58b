// NPC: the criminal, on foot on the islands or a ship on the open sea. It belongs to an NPC area: it strolls
// between the area's spawn points with pauses; when the player or an ally enters the area's inner trigger, or
// any criminal of the area is hit, the whole group chases; it attacks what stands in its sensor, gives up and
// strolls back once it leaves the outer trigger, and at death pays the player experience, quest progress, the
// kill count and one cash pickup (a boss reveals the boss chest instead).
//
// An NPC without an area (placed in the scene) fights and dies the same way; the area's steps are skipped.
// Hits and deaths are announced (GameEvents: npcHit, npcKilled), where the quests count them; a scene without
// the double-coins boost pays the plain cash.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/core/codec.h"
#include "engine/tween/tween_manager.h"
#include "src/npc/npc_base.h"

namespace engine {
class AudioSource;
class Outline;
}  // namespace engine
class NpcArea;

class NPC : public NPCBase {
public:
    static constexpr float kStrollSpeed = 0.5f;   ///< blend Speed: walking
    static constexpr float kReturnSpeed = 1;      ///< blend Speed: running back
    static constexpr float kSpeedTweenTime = 0.1f;  ///< s, the blend down to standing
    static constexpr float kStrollBackDelay = 0.1f;     ///< after giving up in DoWeChase
    static constexpr float kLeaveAreaDelay = 0.11f;     ///< after leaving the area's bounds
    static constexpr float kRangedPollPeriod = 0.35f;   ///< while the player stays in a ranged NPC's sensor
    static constexpr float kWanderPauseDelay = 0.01f;
    static constexpr float kDespawnDelay = 2;
    static constexpr float kShipSinkDepth = -28;
    static constexpr float kShipSinkTime = 5;
    static constexpr float kSwordVolume = 0.2f;
    static constexpr const char* kKillCountKey = "stat_totalKills";

    static void Reflect(engine::ClassBuilder<NPC>& c);

    float debugSpeed = 0;
    engine::Ref<engine::Outline> outline;
    float delayRandomMin = 1;  ///< pause at a wander point, s
    float delayRandomMax = 3;
    engine::TemplateRef pickupBaseThatGetsSpawnedOnDeath;  ///< the cash pickup
    engine::TemplateRef pickupBaseThatGetsSpawnedOnDeathBoss;
    int countOfSpawnOnDeath = 0;  ///< cash of the death drop; from the level table
    int TicksPerSecond = 60;
    bool Pause = false;
    engine::Ref<NpcArea> npcArea;
    bool Boss = false;
    engine::TemplateRef cannonBallPrefab;
    engine::Ref<engine::Transform> spawnTransform;  ///< the ship's muzzle
    engine::Ref<engine::Transform> bulletSpawnTransform;
    engine::AnimationClipRef aimAtPlayerAc;  ///< the ranged shot

    void Init(const SpawnDataNPC& data) override;
    void OnDie() override;
    void ChaseEnemy() override;
    void OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) override;
    /// The player's weapons fight a criminal once it is initialised.
    bool IsTargetable() const override { return canBeInteractedWith; }
    void StopNpcAtSpot(bool doWeContinueChasingLogic, bool changeStateToNonAgressive) override;
    void StartChasing() override;
    void Attack(engine::Ref<engine::SceneObject> target) override;
    void DoDamage() override;
    void DoWeContinueChasing() override;

    /// Health, damage, cash and experience from the NPC manager's level table.
    void RefreshWithLevelsData(int level);
    /// Every idle criminal of the area starts chasing.
    void AggroOtherNPCsFromNpcArea();
    /// Chase the player while in the area's triggers, else a living ally in the sensor, else stroll back.
    void DoWeChase();
    void SetRandomWaypointSpotOnSpawn(engine::Ref<NpcArea> area);
    /// The NPC left its area's outer trigger (or the player died): stop, then stroll back.
    void OnExitedAreaBounds(engine::Ref<engine::Transform> center);
    /// The player or an ally entered the area's inner trigger.
    void OnEnteredChaseBounds(engine::Ref<engine::SceneObject> objectToChase);
    /// A random spawn point of the area, occupied or not; null without an area or points.
    engine::Transform* GetRandomTransformFromNpcArea() const;
    void GoToSpecifiedTransform(engine::Vec3 position, float locomotionSpeed);
    /// The wander-target marker says this NPC has arrived.
    void OnReachedTriggerTarget();

private:
    /// Init by name (automation, tests): the spawn data as a record argument.
    void InitFromData(SpawnDataNPC& data);
    /// Stroll to a random spawn point of the area at `locomotionSpeed`; nothing without one.
    void StrollToRandomPoint(float locomotionSpeed);
    /// A delayed call carrying this NPC's tag and dying with it.
    engine::TweenHandle After(float delay, std::function<void()> fn);

    engine::TweenHandle rangedPoll_;
    engine::Ref<engine::AudioSource> swordAudio_;
};
