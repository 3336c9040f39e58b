#include "src/npc/npc.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/render/outline.h"
#include "src/npc/npc_area.h"

void NPC::Reflect(engine::ClassBuilder<NPC>& c) {
    c.Base<NPCBase>()
        .Field("_Controller", &NPC::_Controller)
        .Field("debugSpeed", &NPC::debugSpeed)
        .Field("outline", &NPC::outline)
        .Field("animationMixer", &NPC::animationMixer)
        .Field("terrifiedAC", &NPC::terrifiedAC)
        .Field("delayRandomMin", &NPC::delayRandomMin)
        .Field("delayRandomMax", &NPC::delayRandomMax)
        .Field("onHitAC", &NPC::onHitAC)
        .Field("_ActionMask", &NPC::_ActionMask)
        .Field("BaseLayer", &NPC::BaseLayer)
        .Field("ActionLayer", &NPC::ActionLayer)
        .Field("pickupBaseThatGetsSpawnedOnDeath", &NPC::pickupBaseThatGetsSpawnedOnDeath)
        .Field("pickupBaseThatGetsSpawnedOnDeathBoss", &NPC::pickupBaseThatGetsSpawnedOnDeathBoss)
        .Field("countOfSpawnOnDeath", &NPC::countOfSpawnOnDeath)
        .Field("TicksPerSecond", &NPC::TicksPerSecond)
        .Field("Pause", &NPC::Pause)
        .Field("npcArea", &NPC::npcArea)
        .Field("Boss", &NPC::Boss)
        .Field("cannonBallPrefab", &NPC::cannonBallPrefab)
        .Field("spawnTransform", &NPC::spawnTransform)
        .Field("bulletSpawnTransform", &NPC::bulletSpawnTransform)
        .Field("bulletPrefab", &NPC::bulletPrefab)
        .Field("aimAtPlayerAc", &NPC::aimAtPlayerAc)
        .Property("Speed", &NPC::Speed, &NPC::SetSpeed)
        .Method("RefreshWithLevelsData", &NPC::RefreshWithLevelsData)
        .Method("AggroOtherNPCsFromNpcArea", &NPC::AggroOtherNPCsFromNpcArea)
        .Method("DoWeChase", &NPC::DoWeChase)
        .Method("SetRandomWaypointSpotOnSpawn", &NPC::SetRandomWaypointSpotOnSpawn)
        .Method("OnExitedAreaBounds", &NPC::OnExitedAreaBounds)
        .Method("OnEnteredChaseBounds", &NPC::OnEnteredChaseBounds)
        .Method("GoToSpecifiedTransform", &NPC::GoToSpecifiedTransform)
        .Method("OnReachedTriggerTarget", &NPC::OnReachedTriggerTarget);
}
ENGINE_REGISTER(NPC, "NPC");

float NPC::Speed() const { return speed_; }
void NPC::SetSpeed(float value) { speed_ = value; }
void NPC::OnCreate() { NPCBase::OnCreate(); }
void NPC::Init(const SpawnDataNPC& data) { NPCBase::Init(data); }
void NPC::OnDie() { NPCBase::OnDie(); }
void NPC::ChaseEnemy() {}
void NPC::OnGetHitByEnemy(float, engine::Ref<engine::SceneObject>) {}
void NPC::StopNpcAtSpot(bool, bool) {}
void NPC::StartChasing() { NPCBase::StartChasing(); }
void NPC::Attack(engine::Ref<engine::SceneObject>) {}
void NPC::DoDamage() {}
void NPC::DoWeContinueChasing() {}
void NPC::RefreshWithLevelsData(int) {}
void NPC::AggroOtherNPCsFromNpcArea() {}
void NPC::DoWeChase() {}
void NPC::SetRandomWaypointSpotOnSpawn(engine::Ref<NpcArea> area) { npcArea = area; }
void NPC::OnExitedAreaBounds(engine::Ref<engine::Transform>) {}
void NPC::OnEnteredChaseBounds(engine::Ref<engine::SceneObject>) {}
engine::Transform* NPC::GetRandomTransformFromNpcArea() const { return nullptr; }
void NPC::GoToSpecifiedTransform(engine::Vec3, float) {}
void NPC::OnReachedTriggerTarget() {}
void NPC::StrollToRandomPoint(float) {}
void NPC::After(float, std::function<void()>) {}
