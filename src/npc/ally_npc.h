// AllyNPC: a police officer on the player's side (npcTeam Blue), melee or ranged as its template says, granted
// by a rewarded video (NPCManager spawns it beside the player). It initialises itself when created, with the
// look "AllyNPC" and the strength of the player's current level (the NPC level table's row of that level).
//
// While idle (NonAgressive) it trots to its follow spot, the first childless object tagged "FollowTransform"
// (the officer carries two), and stands still within 3.5 units of the player. It turns on a criminal that
// hurts the player (the criminal sets itself as the ally's target), one that hits it, and one in its sensor
// (the sensor's attack ticks); after each attack, and whenever a criminal dies, it looks for the next living
// criminal in its sensor, or goes back to following. The player's weapons never fight it. It lives until it is
// killed; its body is removed 2 s after its death like any NPC's.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "src/npc/npc_base.h"

class AllyNPC : public NPCBase {
public:
    static constexpr const char* kLookId = "AllyNPC";
    static constexpr const char* kFollowTag = "FollowTransform";
    static constexpr float kFollowSpotDelayMax = 0.1f;  ///< s, the follow spot is picked after up to this
    static constexpr float kStandDistance = 3.5f;       ///< units from the player within which it stands
    static constexpr float kSpeedUpRate = 15;           ///< blend Speed per s toward running
    static constexpr float kSlowDownRate = 5;           ///< blend Speed per s toward standing
    static constexpr float kSpeedTweenTime = 0.25f;     ///< s, the blend down when it stops
    static constexpr float kDespawnDelay = 2;           ///< s the body stays
    static constexpr float kHitTextOffset = 20;

    static void Reflect(engine::ClassBuilder<AllyNPC>& c);

    std::vector<engine::Ref<engine::SceneObject>> followTransforms;  ///< every "FollowTransform" at Init
    engine::Ref<engine::SceneObject> followTransform;                 ///< the spot it follows
    engine::AnimationClipRef aimAtAc;                                 ///< the ranged shot

    void OnCreate() override;
    void Init(const SpawnDataNPC& data) override;
    void OnUpdate() override;
    void OnDie() override;
    void Attack(engine::Ref<engine::SceneObject> target) override;
    void DoDamage() override;
    void ChaseEnemy() override;
    void OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) override;
    void DoWeContinueChasing() override;
    void StartChasing() override;
    void StopNpcAtSpot(bool doWeContinueChasingLogic, bool changeStateToNonAgressive) override;

    /// Health and damage from the NPC level table's row for `level`; the bar shows `level`.
    void RefreshWithLevelsData(int level);
    /// The next living criminal in the sensor becomes the target (a melee ally chases it, a ranged one keeps
    /// shooting while it is attacking); without one, back to following the player.
    void DoWeChase();

private:
    /// Moves the run blend toward `target` by at most `rate` per second.
    void BlendSpeedToward(float target, float rate);
};
