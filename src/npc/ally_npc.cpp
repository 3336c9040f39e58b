/*
 * Runs the ally as a follower that turns fighter. OnUpdate steers it only while it is
 * NonAgressive; in a fight, ChaseEnemy steers it toward chasedObject, which Attack, DoWeChase and
 * OnGetHitByEnemy set. The sensor starts an attack through Attack, DoDamage lands it on the
 * sensor's criminals or on chasedObject, and DoWeContinueChasing looks for the next target. The
 * isAlive flag gates updating, chasing, attacking, damage and death, so a dead ally ignores these
 * calls.
 */
#include "src/npc/ally_npc.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/world/api.h"
#include "src/game/scene_context.h"
#include "src/npc/npc_canvas.h"
#include "src/npc/npc_manager.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"

void AllyNPC::Reflect(engine::ClassBuilder<AllyNPC>& c) {
    c.Base<NPCBase>()
        .Field("followTransforms", &AllyNPC::followTransforms)
        .Field("followTransform", &AllyNPC::followTransform)
        .Field("aimAtAc", &AllyNPC::aimAtAc)
        .Method("RefreshWithLevelsData", &AllyNPC::RefreshWithLevelsData)
        .Method("DoWeChase", &AllyNPC::DoWeChase);
}
ENGINE_REGISTER(AllyNPC, "AllyNPC");

namespace {

/// `o`'s NPC when it is a living criminal.
NPCBase* LivingCriminal(engine::SceneObject* o) {
    NPCBase* npc = o ? o->GetComponent<NPCBase>() : nullptr;
    return npc && npc->npcTeam == NpcTeam::Red && npc->isAlive ? npc : nullptr;
}

}  // namespace

void AllyNPC::OnCreate() {
    NPCBase::OnCreate();
    // The ally needs no spawner to set it up: default spawn data is enough, as Init only passes
    // the data on to NPCBase.
    Init(SpawnDataNPC{});
}

void AllyNPC::Init(const SpawnDataNPC& data) {
    npcType = NPCType::Humanoid;
    // Without the look, Init stops before the follow spots, the chase step, NPCBase::Init and the
    // level are set up.
    auto look = std::ranges::find(npcMeshes, std::string(kLookId), &NPCMesh::charId);
    if (look == npcMeshes.end()) {
        engine::log::Error(object().Path(), ": an ally without the look \"", kLookId, "\" cannot be initialised");
        return;
    }
    ActivateLook(*look);
    followTransforms.clear();
    for (engine::SceneObject* spot : engine::FindObjectsWithTag(kFollowTag)) followTransforms.emplace_back(spot);
    engine::tween::DelayedCall(engine::GlobalRandom().Range(0.0f, kFollowSpotDelayMax), [this] {
        // Whether a spot is free is judged when the delay ends, not when Init runs. If none is
        // free, followTransform becomes empty and OnUpdate has no spot to send the ally to.
        auto free = std::ranges::find_if(followTransforms, [](const engine::Ref<engine::SceneObject>& spot) {
            return spot && spot->children().empty();
        });
        followTransform = free == followTransforms.end() ? engine::Ref<engine::SceneObject>() : *free;
    }).SetTarget(*this);
    if (NPCCanvas* canvas = npcCanvas.get()) {
        if (canvas->healthSlider) canvas->healthSlider->SetValue(1);
        if (canvas->exlamationMarkCanvasGroup) canvas->exlamationMarkCanvasGroup->SetAlpha(0);
    }
    FXManager::SpawnEffect(&FXManager::npcAllySpawn, SeenAt().position());
    GetMeshRenderers();
    InvokeRepeating(kChaseStep, kChaseStepFirst, kChaseStepPeriod);
    NPCBase::Init(data);
    PlayerProfile* profile = PlayerProfile::Instance();
    // Comes after NPCBase::Init, so the strength of the player's level is applied last. Without a
    // profile, level 1 is used.
    RefreshWithLevelsData(profile ? profile->player.playerLevel : 1);
}

void AllyNPC::RefreshWithLevelsData(int level) { ApplyLevel(level, 1); }

// ---- following the player

void AllyNPC::BlendSpeedToward(float target, float rate) {
    // Scaling by the frame time makes the blend independent of the frame rate: from 0 to 1 at rate
    // 15 takes about 0.07 s, and back at rate 5 takes 0.2 s.
    SetSpeed(engine::mathf::MoveTowards(Speed(), target, rate * engine::Time::DeltaTime()));
}

void AllyNPC::OnUpdate() {
    NPCBase::OnUpdate();
    if (!isAlive || npcState != NPCState::NonAgressive) return;
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (!player) return;
    engine::Vec3 here = transform().position();
    // Nearness to the player is tested before the spot, so the ally stands even when its spot is
    // farther off; its own position as destination ends the walk. Beyond that distance and without
    // a spot, neither branch runs and the last destination and speed stay.
    if (engine::Vec3::Distance(player->transform().position(), here) < kStandDistance) {
        if (AgentUsable()) agent->SetDestination(here);
        BlendSpeedToward(0, kSlowDownRate);
    } else if (engine::SceneObject* spot = followTransform.get()) {
        if (AgentUsable()) agent->SetDestination(spot->transform().position());
        BlendSpeedToward(1, kSpeedUpRate);
    }
}

// ---- choosing whom to fight

void AllyNPC::StartChasing() {
    // A ranged ally in the middle of an attack stays where it is instead of running at the target.
    if (npcAttackType == NPCAttackType::Ranged && npcState == NPCState::IsAttacking) return;
    NPCBase::StartChasing();
    SetSpeed(1);
}

void AllyNPC::ChaseEnemy() {
    engine::NavAgent* a = agent.get();
    if (!canBeInteractedWith || !isAlive || npcState != NPCState::Chasing || !a || a->isStopped || !AgentUsable())
        return;
    engine::SceneObject* target = chasedObject.get();
    // The target may be gone since the last step, in which case a new one is sought at once. A
    // target that is dead but still there only gets no new destination.
    if (!target) {
        DoWeContinueChasing();
        return;
    }
    const NPCBase* npc = target->GetComponent<NPCBase>();
    if (npc && npc->isAlive) a->SetDestination(target->transform().position());
}

void AllyNPC::DoWeChase() {
    ClearObjectsInsideTriggerFromNulls();
    if (InfrontOfNPCTrigger* sensor = infrontOfNpcTrigger.get()) {
        // Walks a copy, so that a change to the sensor's list during the loop cannot invalidate
        // the iteration.
        for (const engine::Ref<engine::SceneObject>& o : std::vector(sensor->objectsInsideTrigger)) {
            if (!LivingCriminal(o.get())) continue;
            SetChasedObject(o);
            if (npcAttackType == NPCAttackType::Melee) {
                StartChasing();
                return;
            }
            // A ranged ally keeps this target only if it is attacking; otherwise the loop runs on
            // and the target is cleared below.
            if (npcState == NPCState::IsAttacking) return;
        }
    }
    SetChasedObject(nullptr);
}

void AllyNPC::DoWeContinueChasing() {
    if (npcAttackType == NPCAttackType::Ranged) ClearObjectsInsideTriggerFromNulls();
    DoWeChase();
}

// ---- fighting

void AllyNPC::Attack(engine::Ref<engine::SceneObject> target) {
    if (!isAlive) return;
    SetChasedObject(target);
    // Passing false skips the search for a target, which could replace the one just set.
    StopNpcAtSpot(false, false);
    LookAttack(aimAtAc);
}

// The second argument has no effect for an ally. The search for a new target comes last, so that a
// chase begun by it is not undone by the stop.
void AllyNPC::StopNpcAtSpot(bool doWeContinueChasingLogic, bool) {
    if (AgentUsable()) agent->SetDestination(transform().position());
    TweenSpeedToZero(kSpeedTweenTime);
    if (engine::NavAgent* a = agent.get()) {
        a->stoppingDistance = activeNPCMesh.defaultAgentStoppingDistance;
        a->radius = activeNPCMesh.defaultAgentRadius;
    }
    if (doWeContinueChasingLogic) DoWeContinueChasing();
}

void AllyNPC::DoDamage() {
    if (!isAlive) return;
    if (npcAttackType == NPCAttackType::Melee) {
        ClearObjectsInsideTriggerFromNulls();
        if (InfrontOfNPCTrigger* sensor = infrontOfNpcTrigger.get())
            CheckForEnemiesInTriggerAndDamageThem(*sensor, NpcTeam::Red, damageToDeal, engine::Color::White());
        return;
    }
    // Checked again when the shot lands, so a criminal that died in the meantime takes no damage.
    if (NPCBase* target = LivingCriminal(chasedObject.get())) {
        target->OnGetHitByEnemy(damageToDeal, engine::Ref<engine::SceneObject>(object()));
        ShowDamageText(target->transform(), damageToDeal, engine::Color::White());
    }
}

void AllyNPC::OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) {
    if (!isAlive) return;
    // The attacker replaces the present target. A ranged ally in mid-attack does not start
    // running, but since DoDamage reads chasedObject, its shot now lands on the attacker.
    SetChasedObject(attacker);
    TakeDamage(damage);
    FXManager::SpawnEffect(&FXManager::npcHit, transform().position(), &object(), kProjectileLife);
    StartChasing();
}

// ---- death

void AllyNPC::OnDie() {
    // Makes a later call do nothing, so the body is not laid down or handed over for removal
    // again.
    if (!isAlive) return;
    NPCBase::OnDie();
    isAlive = false;
    Ragdollify(animationMixer.get());
    LayBodyDown();
    if (NPCManager* manager = NPCManager::Instance()) manager->DespawnNPC(engine::Ref<NPCBase>(this), kDespawnDelay);
}
