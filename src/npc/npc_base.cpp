#include "src/npc/npc_base.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "src/npc/infront_of_npc_trigger.h"
#include "src/npc/npc_canvas.h"

void NPCBase::Reflect(engine::ClassBuilder<NPCBase>& c) {
    c.Field("npcTeam", &NPCBase::npcTeam)
        .Field("npcType", &NPCBase::npcType)
        .Field("npcAttackType", &NPCBase::npcAttackType)
        .Field("npcState", &NPCBase::npcState)
        .Field("infrontOfNpcTrigger", &NPCBase::infrontOfNpcTrigger)
        .Field("canBeInteractedWith", &NPCBase::canBeInteractedWith)
        .Field("chasedObject", &NPCBase::chasedObject)
        .Field("meshRenderers", &NPCBase::meshRenderers)
        .Field("skinnedMeshRenderers", &NPCBase::skinnedMeshRenderers)
        .Field("agentChaseSpeed", &NPCBase::agentChaseSpeed)
        .Field("defaultMoveSpeed", &NPCBase::defaultMoveSpeed)
        .Field("defaultAcceleration", &NPCBase::defaultAcceleration)
        .Field("damageToDeal", &NPCBase::damageToDeal)
        .Field("npcMeshes", &NPCBase::npcMeshes)
        .Field("activeNPCMesh", &NPCBase::activeNPCMesh)
        .Field("mainRb", &NPCBase::mainRb)
        .Field("ragdollRbs", &NPCBase::ragdollRbs)
        .Field("agent", &NPCBase::agent)
        .Field("health", &NPCBase::health)
        .Field("maxHealth", &NPCBase::maxHealth)
        .Field("isAlive", &NPCBase::isAlive)
        .Field("isMoving", &NPCBase::isMoving)
        .Field("delayBeforeStartingToRecoverHp", &NPCBase::delayBeforeStartingToRecoverHp)
        .Field("durationOfHpRegen", &NPCBase::durationOfHpRegen)
        .Field("npcCanvas", &NPCBase::npcCanvas)
        .Field("xpToGiveOnKilled", &NPCBase::xpToGiveOnKilled)
        .Method("OnDie", &NPCBase::OnDie)
        .Method("Attack", &NPCBase::Attack)
        .Method("DoDamage", &NPCBase::DoDamage)
        .Method("ChaseEnemy", &NPCBase::ChaseEnemy)
        .Method("OnGetHitByEnemy", &NPCBase::OnGetHitByEnemy)
        .Method("DoWeContinueChasing", &NPCBase::DoWeContinueChasing)
        .Method("StartChasing", &NPCBase::StartChasing)
        .Method("StopNpcAtSpot", &NPCBase::StopNpcAtSpot)
        .Method("TakeDamage", &NPCBase::TakeDamage)
        .Method("RefreshHpBar", &NPCBase::RefreshHpBar)
        .Method("SetChasedObject", &NPCBase::SetChasedObject)
        .Method("FaceTarget", &NPCBase::FaceTarget)
        .Method("ClearObjectsInsideTriggerFromNulls", &NPCBase::ClearObjectsInsideTriggerFromNulls)
        .Method("ChangeToGrey", &NPCBase::ChangeToGrey)
        .Method("GetMeshRenderers", &NPCBase::GetMeshRenderers);
}
ENGINE_REGISTER(NPCBase, "NPCBase");

void NPCBase::OnCreate() {}
void NPCBase::Init(const SpawnDataNPC&) {}
void NPCBase::OnDie() {}
void NPCBase::OnUpdate() {}
void NPCBase::Attack(engine::Ref<engine::SceneObject>) {}
void NPCBase::DoDamage() {}
void NPCBase::ChaseEnemy() {}
void NPCBase::OnGetHitByEnemy(float, engine::Ref<engine::SceneObject>) {}
void NPCBase::DoWeContinueChasing() {}
void NPCBase::StartChasing() {}
void NPCBase::StopNpcAtSpot(bool, bool) {}
void NPCBase::OnDestroy() {}
void NPCBase::TakeDamage(float) {}
void NPCBase::RefreshHpBar() {}
void NPCBase::SetChasedObject(engine::Ref<engine::SceneObject>) {}
void NPCBase::MeleeAttack(engine::Animator&, int, const engine::AnimationClipRef&, const engine::BlendControllerRef&) {}
void NPCBase::RangedAttack(engine::Animator&, int, const engine::AnimationClipRef&, const engine::BlendControllerRef&,
                           const engine::TemplateRef&) {}
void NPCBase::ShipCannonAttack(const engine::TemplateRef&, engine::Transform&) {}
void NPCBase::CheckForEnemiesInTriggerAndDamageThem(InfrontOfNPCTrigger&, NpcTeam, float, engine::Color) {}
void NPCBase::FaceTarget(engine::Ref<engine::SceneObject>) {}
void NPCBase::ClearObjectsInsideTriggerFromNulls() {}
void NPCBase::Ragdollify(engine::Animator*) {}
void NPCBase::ChangeToGrey() {}
void NPCBase::GetMeshRenderers() {}
engine::Vec3 NPCBase::RandomNavSphere(engine::Vec3 origin, float, int) { return origin; }
bool NPCBase::AgentUsable() const { return false; }
