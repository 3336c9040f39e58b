/*
 * Drives a criminal through the states in npcState: strolling, chasing, attacking and death. Init
 * has to succeed first, as it picks the look, reads the level row and starts the repeating chase
 * step. Control then circles: ChaseEnemy steers the agent, Attack hands over to the timed attacks
 * of NPCBase, these call back DoDamage and DoWeContinueChasing, and DoWeChase picks the next
 * target or gives up. Strolls, pauses and polls are delayed calls made through After, so that
 * raising the alarm can drop them together. Damage only lowers health; NPCBase::OnUpdate turns
 * that into OnDie.
 */
#include "src/npc/npc.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/world/api.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/outline.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/npc/ally_npc.h"
#include "src/npc/move_to_random_spot_enter_trigger.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc_canvas.h"
#include "src/npc/npc_manager.h"
#include "src/player/fx_manager.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_canvas.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/poi/chest_poi.h"
#include "src/poi/double_coins.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"

namespace {

/// The first player controller among the sensor's objects.
PlayerControllerBase* PlayerIn(const InfrontOfNPCTrigger* sensor) {
    if (!sensor) return nullptr;
    for (const engine::Ref<engine::SceneObject>& o : sensor->objectsInsideTrigger)
        if (PlayerControllerBase* player = o ? o->GetComponent<PlayerControllerBase>() : nullptr) return player;
    return nullptr;
}

// Searches the whole scene, not just one area, and drops the dead. The raw pointers are for
// immediate use; nothing here keeps them valid later.
std::vector<AllyNPC*> LivingAllies() {
    std::vector<AllyNPC*> allies = engine::FindObjectsOfType<AllyNPC>();
    std::erase_if(allies, [](const AllyNPC* ally) { return !ally->isAlive; });
    return allies;
}

}  // namespace

void NPC::Reflect(engine::ClassBuilder<NPC>& c) {
    c.Base<NPCBase>()
        .Field("debugSpeed", &NPC::debugSpeed)
        .Field("outline", &NPC::outline)
        .Field("delayRandomMin", &NPC::delayRandomMin)
        .Field("delayRandomMax", &NPC::delayRandomMax)
        .Field("pickupBaseThatGetsSpawnedOnDeath", &NPC::pickupBaseThatGetsSpawnedOnDeath)
        .Field("pickupBaseThatGetsSpawnedOnDeathBoss", &NPC::pickupBaseThatGetsSpawnedOnDeathBoss)
        .Field("countOfSpawnOnDeath", &NPC::countOfSpawnOnDeath).Range(0, 100)
        .Field("TicksPerSecond", &NPC::TicksPerSecond)
        .Field("Pause", &NPC::Pause)
        .Field("npcArea", &NPC::npcArea)
        .Field("Boss", &NPC::Boss)
        .Field("cannonBallPrefab", &NPC::cannonBallPrefab)
        .Field("spawnTransform", &NPC::spawnTransform)
        .Field("bulletSpawnTransform", &NPC::bulletSpawnTransform)
        .Field("aimAtPlayerAc", &NPC::aimAtPlayerAc)
        .Method("RefreshWithLevelsData", &NPC::RefreshWithLevelsData)
        .Method("AggroOtherNPCsFromNpcArea", &NPC::AggroOtherNPCsFromNpcArea)
        .Method("DoWeChase", &NPC::DoWeChase)
        .Method("SetRandomWaypointSpotOnSpawn", &NPC::SetRandomWaypointSpotOnSpawn)
        .Method("OnExitedAreaBounds", &NPC::OnExitedAreaBounds)
        .Method("OnEnteredChaseBounds", &NPC::OnEnteredChaseBounds)
        .Method("GoToSpecifiedTransform", &NPC::GoToSpecifiedTransform)
        .Method("OnReachedTriggerTarget", &NPC::OnReachedTriggerTarget)
        .Method("Init", &NPC::InitFromData);
}
ENGINE_REGISTER(NPC, "NPC");

// The tag and the target serve two different kills: OnEnteredChaseBounds drops waiting calls by
// tag, OnDestroy by target as well. The callbacks capture a bare this, so none of them may outlive
// the NPC.
engine::TweenHandle NPC::After(float delay, std::function<void()> fn) {
    return engine::tween::DelayedCall(delay, std::move(fn)).SetId(TweenTag()).SetTarget(*this);
}

void NPC::InitFromData(SpawnDataNPC& data) { Init(data); }

// Checks the look and the level row before it changes anything visible. On failure the looks
// hidden by OnCreate stay hidden, canBeInteractedWith is not raised and no chase step is
// scheduled. npcType has to be set before NPCBase::Init, which reads it to decide whether to
// gather ragdoll bodies.
void NPC::Init(const SpawnDataNPC& data) {
    Boss = data.isBoss;
    std::string lookId = data.charId;
    if (data.npcType == NPCType::Ship) {
        npcType = NPCType::Ship;
        lookId = "npcShip";
    } else {
        npcType = NPCType::Humanoid;
    }
    // Ordinary people on foot have one look per level: charId "thug" at level 3 searches for
    // "thug3". A boss on foot keeps its plain charId, and a ship keeps "npcShip" at every level.
    if (!Boss && npcType == NPCType::Humanoid) lookId += std::to_string(data.npcLevel);
    auto look = std::find_if(npcMeshes.begin(), npcMeshes.end(), [&](const NPCMesh& m) { return m.charId == lookId; });
    NPCManager* manager = NPCManager::Instance();
    if (look == npcMeshes.end() || !manager || !manager->FindLevel(data.npcLevel)) {
        engine::log::Error(object().Path(), ": cannot initialise an NPC with look \"", lookId, "\" and level ",
                           data.npcLevel, look == npcMeshes.end() ? " (no such look)" : " (no level table row)");
        return;
    }
    NPCCanvas* canvas = npcCanvas.get();
    if (Boss && canvas) {
        if (canvas->bossImage) canvas->bossImage->SetActive(true);
        if (canvas->healthCanvas) canvas->healthCanvas->transform().SetLocalScale(engine::Vec3::One() * 1.5f);
        if (engine::SceneObject* level = canvas->levelImage.get()) {
            level->transform().SetLocalScale(engine::Vec3::One() * 0.8f);
            level->transform().SetLocalPosition({-140, 42.5f, 0});
        }
    }

    npcAttackType = data.attackType;
    NPCBase::Init(data);

    ActivateLook(*look);
    if (canvas) {
        if (canvas->healthSlider) canvas->healthSlider->SetValue(1);
        if (canvas->exlamationMarkCanvasGroup) canvas->exlamationMarkCanvasGroup->SetAlpha(0);
        if (npcType == NPCType::Ship) {
            engine::Transform& t = canvas->transform();
            t.SetLocalPosition(t.localPosition() + engine::Vec3{0, 20, 0});
            t.SetLocalScale(engine::Vec3::One() * 0.03f);
        }
    }
    if (npcType == NPCType::Humanoid) {
        FXManager::SpawnEffect(&FXManager::npcSpawn, transform().position(), &object());
        GetMeshRenderers();
    }
    RefreshWithLevelsData(data.npcLevel);
    InvokeRepeating(kChaseStep, kChaseStepFirst, kChaseStepPeriod);
}

// A ship gets double health and damage but the row's plain cash and experience: 50 health and 8
// damage in the row become 100 and 16. Without a row the old values stay.
void NPC::RefreshWithLevelsData(int level) {
    const NPCLevel* row = ApplyLevel(level, npcType == NPCType::Ship ? 2.0f : 1.0f);
    if (!row) return;
    countOfSpawnOnDeath = row->cashToGiveOnKilled;
    xpToGiveOnKilled = row->xpToGiveOnKilled;
}

// ---- strolling

void NPC::SetRandomWaypointSpotOnSpawn(engine::Ref<NpcArea> area) {
    npcArea = area;
    StrollToRandomPoint(kStrollSpeed);
}

void NPC::StrollToRandomPoint(float locomotionSpeed) {
    if (engine::Transform* point = GetRandomTransformFromNpcArea()) GoToSpecifiedTransform(point->position(), locomotionSpeed);
}

engine::Transform* NPC::GetRandomTransformFromNpcArea() const {
    NpcArea* area = npcArea.get();
    if (!area || area->spawnPoints.empty()) return nullptr;
    int pick = engine::GlobalRandom().Range(0, static_cast<int>(area->spawnPoints.size()));
    return area->spawnPoints[static_cast<size_t>(pick)].get();
}

// Sends the agent and the arrival marker to the same spot; naming this NPC in the marker ties the
// arrival to it. With an unusable agent nothing changes, not even the marker. locomotionSpeed sets
// the animation blend, not the agent's pace.
void NPC::GoToSpecifiedTransform(engine::Vec3 position, float locomotionSpeed) {
    if (!AgentUsable()) return;
    agent->isStopped = false;
    MoveToRandomSpotEnterTrigger* marker = moveTrigger.get();
    if (marker) {
        marker->npc = this;
        marker->transform().SetPosition(position);
    }
    agent->SetDestination(position);
    if (marker) {
        // Off and on again: an arrival sensor already standing on the new spot enters anew.
        marker->object().SetActive(false);
        marker->object().SetActive(true);
    }
    isMoving = true;
    if (npcType == NPCType::Humanoid) SetSpeed(locomotionSpeed);
}

// Ends one stroll and plans the next: stop, wait 0.01 s, draw a pause between delayRandomMin and
// delayRandomMax, stroll again. A chasing NPC ignores the marker, so crossing an old spot cannot
// halt it. Without an area the chain ends here.
void NPC::OnReachedTriggerTarget() {
    if (npcState == NPCState::Chasing) return;
    if (moveTrigger) moveTrigger->npc = nullptr;
    if (engine::NavAgent* a = agent.get()) {
        a->speed = defaultMoveSpeed;
        a->acceleration = defaultAcceleration;
        a->isStopped = true;
        a->SetVelocity(engine::Vec3::Zero());
    }
    if (npcType == NPCType::Humanoid) TweenSpeedToZero(kSpeedTweenTime);
    isMoving = false;
    After(kWanderPauseDelay, [this] {
        float pause = engine::GlobalRandom().Range(delayRandomMin, delayRandomMax);
        if (npcArea) After(pause, [this] { StrollToRandomPoint(kStrollSpeed); });
    });
}

// ---- chasing

void NPC::ChaseEnemy() {
    engine::NavAgent* a = agent.get();
    if (!canBeInteractedWith || !isAlive || npcState != NPCState::Chasing || !a || a->isStopped || !AgentUsable())
        return;
    if (engine::SceneObject* target = chasedObject.get())
        a->SetDestination(target->transform().position());
    else
        DoWeChase();
}

// The order is fixed: the player inside the area, then the first living ally in the sensor, else
// give up. Either trigger counts, so a player who has left the inner one but not the outer one
// (blue false, green true) stays the target. Giving up also restores the calm agent settings
// through StopNpcAtSpot.
void NPC::DoWeChase() {
    ClearObjectsInsideTriggerFromNulls();
    NpcArea* area = npcArea.get();
    bool playerInArea = area && ((area->blue && area->blue->isPlayerInTrigger) ||
                                 (area->green && area->green->isPlayerInTrigger));
    const SceneContext* scene = SceneContext::Instance();
    if (playerInArea && scene && scene->pcBase) {
        SetChasedObject(engine::Ref<engine::SceneObject>(scene->pcBase->object()));
        StartChasing();
        return;
    }
    if (InfrontOfNPCTrigger* sensor = infrontOfNpcTrigger.get()) {
        for (const engine::Ref<engine::SceneObject>& o : sensor->objectsInsideTrigger) {
            // No null test is needed: the list was cleared of nulls at the top of the method.
            NPCBase* other = o->GetComponent<NPCBase>();
            if (other && other->npcTeam == NpcTeam::Blue && other->isAlive) {
                SetChasedObject(o);
                StartChasing();
                return;
            }
        }
    }
    npcState = NPCState::NonAgressive;
    StopNpcAtSpot(false, true);
    After(kStrollBackDelay, [this] { StrollToRandomPoint(kReturnSpeed); });
}

void NPC::StartChasing() {
    NPCBase::StartChasing();
    if (npcType == NPCType::Humanoid && _Controller) SetSpeed(1);
}

// Brings the agent to rest by aiming it at its own position and leaves isStopped alone, since
// ChaseEnemy does nothing while that is set. Stopping distance and radius return to the look's
// calm values, undoing what StartChasing set.
void NPC::StopNpcAtSpot(bool doWeContinueChasingLogic, bool changeStateToNonAgressive) {
    if (changeStateToNonAgressive) npcState = NPCState::NonAgressive;
    if (AgentUsable()) agent->SetDestination(transform().position());
    if (npcType == NPCType::Humanoid) TweenSpeedToZero(kSpeedTweenTime);
    if (engine::NavAgent* a = agent.get()) {
        a->stoppingDistance = activeNPCMesh.defaultAgentStoppingDistance;
        a->radius = activeNPCMesh.defaultAgentRadius;
    }
    if (doWeContinueChasingLogic) DoWeContinueChasing();
}

// Wakes idle members only, so one in the middle of an attack is not pulled out of it. A woken
// member needs no target yet: with a null chasedObject, its next ChaseEnemy lets DoWeChase find
// one.
void NPC::AggroOtherNPCsFromNpcArea() {
    NpcArea* area = npcArea.get();
    if (!area) return;
    for (const engine::Ref<NPC>& member : std::vector(area->activeNpcs))
        if (member && member->npcState == NPCState::NonAgressive) member->StartChasing();
}

// The kill comes first: a waiting stroll or the tween down to speed 0 would otherwise break into
// the chase. Only this NPC receives objectToChase; the others are merely woken. The trigger calls
// this for each member, so StartChasing has to bear being repeated.
void NPC::OnEnteredChaseBounds(engine::Ref<engine::SceneObject> objectToChase) {
    engine::tween::Kill(TweenTag());
    chasedObject = objectToChase;
    if (NpcArea* area = npcArea.get())
        for (const engine::Ref<NPC>& member : std::vector(area->activeNpcs))
            if (member) member->StartChasing();
}

void NPC::OnExitedAreaBounds(engine::Ref<engine::Transform>) {
    StopNpcAtSpot(false, true);
    // At 0.11 s this outlasts the 0.1 s tween to standing, which would otherwise pull the stroll's
    // new blend speed back to zero.
    After(kLeaveAreaDelay, [this] { StrollToRandomPoint(kReturnSpeed); });
}

// ---- fighting

void NPC::Attack(engine::Ref<engine::SceneObject> target) {
    if (!isAlive) return;
    SetChasedObject(target);
    StopNpcAtSpot(false, false);
    // Set after SetChasedObject, which turns the state to NonAgressive for a null target. While it
    // is IsAttacking, ChaseEnemy does nothing, so the NPC stays put until the follow-up leads to
    // DoWeChase.
    npcState = NPCState::IsAttacking;
    if (npcType == NPCType::Ship) {
        if (spawnTransform)
            ShipCannonAttack(cannonBallPrefab, *spawnTransform);
        else
            engine::log::Error(object().Path(), ": a ship without a cannon muzzle (spawnTransform) cannot fire");
        return;
    }
    if (LookAttack(aimAtPlayerAc) && npcAttackType == NPCAttackType::Melee)
        FXManager::PlaySwordSound(swordAudio_, object(), kSwordVolume);
}

// Runs when the blow lands and hits whoever is in the sensor then, not whoever was there when the
// attack began. The player comes first: other NPCs in the sensor are hit only when no player is
// there.
void NPC::DoDamage() {
    if (!isAlive) return;
    ClearObjectsInsideTriggerFromNulls();
    InfrontOfNPCTrigger* sensor = infrontOfNpcTrigger.get();
    if (PlayerControllerBase* player = PlayerIn(sensor)) {
        // The allies turn on whoever hurts the player.
        engine::Ref<engine::SceneObject> me(object());
        for (AllyNPC* ally : LivingAllies()) {
            ally->chasedObject = me;
            if (ally->npcState == NPCState::NonAgressive) ally->StartChasing();
        }
        // Only the player takes double from a ship: damageToDeal 16 costs 32 health here, while an
        // ally in the branch below takes 16.
        float amount = npcType == NPCType::Ship ? 2 * damageToDeal : damageToDeal;
        if (player->playerHealth) player->playerHealth->ModifyHealth(-amount, false, engine::Ref<WeaponTarget>(this));
        const SceneContext* scene = SceneContext::Instance();
        PlayerControllerBase* active = scene ? scene->pcBase.get() : nullptr;
        if (active && active->playerCanvas && active->playerCanvas->playerHealthText)
            ShowDamageText(active->playerCanvas->playerHealthText->transform(), amount, engine::Color::Red());
        return;
    }
    if (sensor && std::any_of(sensor->objectsInsideTrigger.begin(), sensor->objectsInsideTrigger.end(),
                              [](const engine::Ref<engine::SceneObject>& o) { return o->GetComponent<NPCBase>(); }))
        CheckForEnemiesInTriggerAndDamageThem(*sensor, NpcTeam::Blue, damageToDeal, engine::Color::Red());
}

void NPC::DoWeContinueChasing() {
    if (!isAlive) return;
    if (npcAttackType == NPCAttackType::Ranged) {
        ClearObjectsInsideTriggerFromNulls();
        if (PlayerIn(infrontOfNpcTrigger.get())) {
            // One poll at a time: every shot's follow-up would otherwise start another endless chain.
            if (!rangedPoll_.IsActive())
                rangedPoll_ = After(kRangedPollPeriod, [this] {
                    // Cleared before the next round: the handle might still count as active inside
                    // its own callback, and the poll would then not be renewed.
                    rangedPoll_ = {};
                    DoWeContinueChasing();
                });
            return;
        }
    }
    DoWeChase();
}

void NPC::OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) {
    if (!isAlive) return;
    // The attacker becomes the target before the area is woken. An idle victim is woken by that
    // same call, being a member of its own area. Even a deadly hit still announces npcHit, because
    // death waits for OnUpdate.
    SetChasedObject(attacker);
    TakeDamage(damage);
    AggroOtherNPCsFromNpcArea();
    FXManager::SpawnEffect(&FXManager::npcBloodFx, transform().position(), &object());
    GameEvents::Get().npcHit.Invoke(*this, damage);
}

// ---- death

void NPC::OnDie() {
    // OnUpdate calls this in each frame while health is at or below zero; this test makes rewards
    // and kill count happen once.
    if (!isAlive) return;
    NPCBase::OnDie();
    // Cleared before the event, the area and the allies are told, so they already see a dead NPC.
    isAlive = false;
    PlayerProfile* profile = PlayerProfile::Instance();
    if (profile) profile->AddToAttribute(kKillCountKey, 1);
    if (npcType == NPCType::Ship) {
        FXManager::SpawnBlast(&FXManager::onShipDeathFX, transform().position());
        // The ship sinks below the water: its agent would hold it on the surface.
        if (agent) agent->SetEnabled(false);
    } else {
        Ragdollify(animationMixer.get());
    }
    GameEvents::Get().npcKilled.Invoke(*this);
    if (profile) profile->AddExp(xpToGiveOnKilled);
    if (NpcArea* area = npcArea.get()) area->RemoveNpcOnDeath(engine::Ref<NPC>(this));

    LayBodyDown();
    const SceneContext* scene = SceneContext::Instance();
    if (scene && scene->pcBase && scene->pcBase->frontTrigger)
        std::erase(scene->pcBase->frontTrigger->npcInTrigger, engine::Ref<WeaponTarget>(this));

    DoubleCoins* doubleCoins = DoubleCoins::Instance();
    // The multiplier is cut to a whole number before it is applied: 12 cash at 2.0 gives 24, at
    // 1.5 it gives 12.
    int cash = countOfSpawnOnDeath * static_cast<int>(doubleCoins ? doubleCoins->coinsMultiplier : 1.0f);
    if (Boss) {
        if (scene && scene->chestPoiForBoss) scene->chestPoiForBoss->object().SetActive(true);
    } else if (FXManager* fx = FXManager::Instance()) {
        fx->SpawnPickupsAtPosition(pickupBaseThatGetsSpawnedOnDeath, 1, transform().position(), 3, 0.5f, true, cash);
    }
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->LogKillEvent(xpToGiveOnKilled, cash, npcType == NPCType::Ship ? "ShipKill" : "HumanoidKill");
    // Comes after isAlive is cleared and the NPC has left its area, so the allies choose without
    // it.
    for (AllyNPC* ally : LivingAllies()) ally->DoWeChase();

    if (npcType == NPCType::Ship) engine::tween::LocalMoveY(transform(), kShipSinkDepth, kShipSinkTime).SetRelative();
    if (NPCManager* manager = NPCManager::Instance()) manager->DespawnNPC(engine::Ref<NPCBase>(this), kDespawnDelay);
    if (outline) outline->SetEnabled(false);
}
