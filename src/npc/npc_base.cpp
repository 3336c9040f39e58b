/*
 * Supplies what every kind of NPC shares: choosing a look, level figures, health bar, timed
 * attacks and the fall at death. OnCreate hides all looks and ActivateLook later shows one,
 * filling the sensor and animator that the rest relies on. The three attacks differ in timing but
 * share one shape: they start an animation or a shot, call DoDamage when it lands, and call
 * DoWeContinueChasing through FollowUp. Those two are virtual, so the subclass decides who is hit
 * and what comes next.
 */
#include "src/npc/npc_base.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/scene_context.h"
#include "src/npc/infront_of_npc_trigger.h"
#include "src/npc/move_to_random_spot_enter_trigger.h"
#include "src/npc/npc_canvas.h"
#include "src/npc/npc_manager.h"
#include "src/player/fx_manager.h"
#include "src/player/move_to_transform.h"
#include "src/player/player_controller_base.h"
#include "src/ui/hud.h"

namespace {

void PutOnLayer(engine::SceneObject& object, const char* layerName) {
    int layer = engine::Layers::NameToLayer(layerName);
    // An unknown layer name is logged and the object stays on the layer it has.
    if (layer < 0) {
        engine::log::Error(object.Path(), ": no physics layer named \"", layerName, "\"");
        return;
    }
    object.SetLayer(layer);
}

engine::TweenHandle FadeAlpha(engine::CanvasGroup& group, float to, float duration) {
    return engine::tween::To(group, &engine::CanvasGroup::alpha, &engine::CanvasGroup::SetAlpha, to, duration);
}

}  // namespace

// The virtual methods are bound through NPCBase, yet a call by name still reaches the subclass's
// override. Speed is a property, so setting it also updates the animator.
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
        .Field("moveTrigger", &NPCBase::moveTrigger)
        .Field("agent", &NPCBase::agent)
        .Field("health", &NPCBase::health)
        .Field("maxHealth", &NPCBase::maxHealth)
        .Field("isAlive", &NPCBase::isAlive)
        .Field("isMoving", &NPCBase::isMoving)
        .Field("delayBeforeStartingToRecoverHp", &NPCBase::delayBeforeStartingToRecoverHp)
        .Field("durationOfHpRegen", &NPCBase::durationOfHpRegen)
        .Field("npcCanvas", &NPCBase::npcCanvas)
        .Field("xpToGiveOnKilled", &NPCBase::xpToGiveOnKilled)
        .Field("_Controller", &NPCBase::_Controller)
        .Field("animationMixer", &NPCBase::animationMixer)
        .Field("terrifiedAC", &NPCBase::terrifiedAC)
        .Field("onHitAC", &NPCBase::onHitAC)
        .Field("_ActionMask", &NPCBase::_ActionMask)
        .Field("BaseLayer", &NPCBase::BaseLayer)
        .Field("ActionLayer", &NPCBase::ActionLayer)
        .Field("bulletPrefab", &NPCBase::bulletPrefab)
        .Property("Speed", &NPCBase::Speed, &NPCBase::SetSpeed)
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

void NPCBase::OnCreate() {
    for (const NPCMesh& look : npcMeshes) {
        if (look.meshParent) look.meshParent->SetActive(false);
        if (look.infrontOfNPCTrigger) look.infrontOfNPCTrigger->object().SetActive(false);
    }
    if (engine::NavAgent* a = agent.get()) {
        a->speed = defaultMoveSpeed;
        a->acceleration = defaultAcceleration;
    }
}

// Gathers the limb bodies that Ragdollify will release. The root body is left out because it takes
// the opposite path at death: LayBodyDown freezes it. The list is cleared first, so a second Init
// does not double the entries.
void NPCBase::Init(const SpawnDataNPC&) {
    if (npcType != NPCType::Humanoid) return;
    std::vector<engine::Rigidbody*> bodies;
    object().GetComponentsInChildren(bodies, true);
    ragdollRbs.clear();
    for (engine::Rigidbody* body : bodies)
        if (body != mainRb.get()) ragdollRbs.emplace_back(body);
}

// Keeps a copy of the look, from which StartChasing and StopNpcAtSpot later take their agent
// settings. Raising canBeInteractedWith opens the NPC to the chase step and to the player's
// weapons. A speed set before the animator was known is handed to it at the end, once the
// controller plays.
void NPCBase::ActivateLook(const NPCMesh& look) {
    activeNPCMesh = look;
    if (look.meshParent) look.meshParent->SetActive(true);
    if (look.infrontOfNPCTrigger) look.infrontOfNPCTrigger->object().SetActive(true);
    infrontOfNpcTrigger = look.infrontOfNPCTrigger;
    animationMixer = look.meshParent ? look.meshParent->GetComponent<engine::Animator>() : nullptr;
    canBeInteractedWith = true;
    if (engine::NavAgent* a = agent.get()) {
        a->stoppingDistance = look.defaultAgentStoppingDistance;
        a->radius = look.defaultAgentRadius;
    }
    if (engine::Animator* mixer = animationMixer.get()) {
        mixer->SetLayerMask(ActionLayer, _ActionMask);
        mixer->PlayController(_Controller, BaseLayer);
        mixer->SetBlendParameter(BaseLayer, speed_);
    }
}

// Scales health and damage only, and returns the row so that the caller can take cash and
// experience from it unscaled. Without a row nothing is changed, and the caller must expect null.
const NPCLevel* NPCBase::ApplyLevel(int level, float factor) {
    NPCManager* manager = NPCManager::Instance();
    const NPCLevel* row = manager ? manager->FindLevel(level) : nullptr;
    if (!row) {
        engine::log::Error(object().Path(), ": no row for NPC level ", level, " in the level table");
        return nullptr;
    }
    health = maxHealth = row->npcHealthAtThisLevel * factor;
    damageToDeal = row->npcDamageAtThisLevel * factor;
    if (NPCCanvas* canvas = npcCanvas.get(); canvas && canvas->levelText) canvas->levelText->text = std::to_string(level);
    return row;
}

// The animator's value wins over the stored one, so TweenSpeedToZero starts from the blend in use.
float NPCBase::Speed() const {
    const engine::Animator* mixer = animationMixer.get();
    return mixer ? mixer->BlendParameter(BaseLayer) : speed_;
}

void NPCBase::SetSpeed(float value) {
    speed_ = value;
    if (engine::Animator* mixer = animationMixer.get()) mixer->SetBlendParameter(BaseLayer, value);
}

// Carries the NPC's tag, so the alarm can stop it before it drags a chasing NPC's blend to zero.
void NPCBase::TweenSpeedToZero(float duration) {
    engine::tween::To(*this, &NPCBase::Speed, &NPCBase::SetSpeed, 0.0f, duration).SetId(TweenTag());
}

void NPCBase::OnDie() { ChangeToGrey(); }

void NPCBase::LayBodyDown() {
    if (mainRb) {
        mainRb->isKinematic = true;
        mainRb->useGravity = false;
    }
    if (engine::Collider* own = object().GetComponent<engine::Collider>()) own->SetEnabled(false);
    FXManager::SpawnEffect(&FXManager::npcDeath, transform().position(), &object());
    if (NPCCanvas* canvas = npcCanvas.get()) {
        if (canvas->canvasGroup) canvas->canvasGroup->SetAlpha(0);
        canvas->object().SetActive(false);
    }
}

// Death is noticed here, not where damage is dealt, and OnDie is called in each frame until the
// NPC is gone. An override must therefore guard against repeats, as NPC does with isAlive. The
// early return also keeps the look of a dead NPC from being pulled back to the root, so a ragdoll
// can fall away from it.
void NPCBase::OnUpdate() {
    if (health <= 0) {
        OnDie();
        return;
    }
    if (engine::SceneObject* mesh = activeNPCMesh.meshParent.get())
        mesh->transform().SetLocalPosition(engine::Vec3::Zero());
}

// Empty defaults: the timers and hit loop below call these through NPCBase, whether or not a
// subclass gives them a body.
void NPCBase::Attack(engine::Ref<engine::SceneObject>) {}
void NPCBase::DoDamage() {}
void NPCBase::ChaseEnemy() {}
void NPCBase::OnGetHitByEnemy(float, engine::Ref<engine::SceneObject>) {}
void NPCBase::DoWeContinueChasing() {}
void NPCBase::StopNpcAtSpot(bool, bool) {}

// A ranged NPC already in chase is left as it is, so its mark does not flash again; a melee one
// goes through every step each time. The state changes even if the agent is off the navigation
// mesh, only the release from isStopped is held back. The mark shows for about 0.9 s: 0.2 s in,
// 0.5 s wait, 0.2 s out.
void NPCBase::StartChasing() {
    engine::NavAgent* a = agent.get();
    if (!a || (npcAttackType == NPCAttackType::Ranged && npcState == NPCState::Chasing)) return;
    npcState = NPCState::Chasing;
    if (AgentUsable()) a->isStopped = false;
    if (NPCCanvas* canvas = npcCanvas.get(); canvas && canvas->exlamationMarkCanvasGroup) {
        engine::Ref<engine::CanvasGroup> mark = canvas->exlamationMarkCanvasGroup;
        FadeAlpha(*mark, 1, 0.2f).OnComplete([mark] {
            if (engine::CanvasGroup* m = mark.get()) FadeAlpha(*m, 0, 0.2f).SetDelay(0.5f);
        });
    }
    a->stoppingDistance = activeNPCMesh.chasePlayerAgentStoppingDistance;
    a->radius = activeNPCMesh.chaseAgentRadius;
    a->speed = agentChaseSpeed;
}

// The attack timers use their reference to the NPC without a null test, so they have to end with
// it. They are bound to the component, while strolls and the speed tween also carry the tag.
void NPCBase::OnDestroy() {
    engine::tween::Kill(object());
    engine::tween::Kill(*this);
    engine::tween::Kill(TweenTag());
    CancelInvoke(kChaseStep);
}

engine::Transform& NPCBase::SeenAt() {
    engine::SceneObject* mesh = activeNPCMesh.meshParent.get();
    return mesh ? mesh->transform() : transform();
}

void NPCBase::TakeDamage(float damage) {
    health -= damage;
    RefreshHpBar();
}

void NPCBase::RefreshHpBar() {
    NPCCanvas* canvas = npcCanvas.get();
    if (!canvas) return;
    // The ratio fills the bar, so 30 of 120 health shows 0.25. A maxHealth of zero gives an empty
    // bar instead of a division by zero.
    if (canvas->healthSlider) canvas->healthSlider->SetValue(maxHealth > 0 ? health / maxHealth : 0);
    if (canvas->canvasGroup) canvas->canvasGroup->SetAlpha(1);
}

// A null target ends the aggression, but a valid one does not start a chase; that takes
// StartChasing.
void NPCBase::SetChasedObject(engine::Ref<engine::SceneObject> target) {
    chasedObject = target;
    if (!target) npcState = NPCState::NonAgressive;
}

// Hit and follow-up both hang on the clip: DoDamage at kMeleeHitTime, then at its end the return
// to locomotion and the wait of kMeleeFollowUp. The animator is looked up again at the end because
// it may be gone by then.
void NPCBase::MeleeAttack(engine::Animator& mixer, int baseLayer, const engine::AnimationClipRef& meleeAttackAc,
                          const engine::BlendControllerRef& locomotion) {
    engine::Ref<NPCBase> self(this);
    engine::Ref<engine::Animator> mixerRef(mixer);
    mixer.Play(meleeAttackAc, baseLayer, 0.1f, true, kMeleeSpeed)
        .At(kMeleeHitTime, [self] { self->DoDamage(); }, this)
        .OnEnd(
            [self, mixerRef, baseLayer, locomotion] {
                if (engine::Animator* m = mixerRef.get()) {
                    m->PlayController(locomotion, baseLayer);
                    m->FadeLayerWeight(baseLayer, 1, 0.1f);
                }
                FollowUp(*self, kMeleeFollowUp);
            },
            this);
}

// Unlike in melee, the clip's end only restores locomotion. Damage and follow-up are timed from
// the moment of the shot, and the projectile decides neither: DoDamage hits whoever is in the
// sensor after kRangedHitDelay.
void NPCBase::RangedAttack(engine::Animator& mixer, int baseLayer, const engine::AnimationClipRef& rangedAttackAc,
                           const engine::BlendControllerRef& locomotion, const engine::TemplateRef& projectile) {
    npcState = NPCState::IsAttacking;
    FaceTarget(chasedObject);
    engine::Ref<engine::Animator> mixerRef(mixer);
    mixer.Play(rangedAttackAc, baseLayer, 0.1f, true, kRangedSpeed)
        .OnEnd(
            [mixerRef, baseLayer, locomotion] {
                if (engine::Animator* m = mixerRef.get()) {
                    m->FadeLayerWeight(baseLayer, 1, 0.1f);
                    m->PlayController(locomotion, baseLayer);
                }
            },
            this);
    engine::Vec3 here = transform().position();
    engine::SceneObject* target = chasedObject.get();
    MoveToTransform::Launch(projectile, here, target ? &target->transform() : nullptr, {0, 4, 0}, kProjectileLife);
    FXManager::SpawnEffect(&FXManager::npcHit, here, nullptr, kProjectileLife);
    engine::Ref<NPCBase> self(this);
    engine::tween::DelayedCall(kRangedHitDelay, [self] { self->DoDamage(); }).SetTarget(*this);
    FollowUp(*this, kRangedFollowUp);
}

void NPCBase::ShipCannonAttack(const engine::TemplateRef& cannonBall, engine::Transform& muzzle) {
    const SceneContext* scene = SceneContext::Instance();
    if (PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr) {
        // The shortest turn of world up onto the bearing, pitch and roll dropped: broadside to the player.
        engine::Vec3 toPlayer = player->transform().position() - transform().position();
        // A player at (10, 0, 0) from the ship needs a turn about the z axis only, which leaves
        // yaw 0: the bow stays along z and the flank faces the player.
        float yaw = engine::Quat::FromToRotation(engine::Vec3::Up(), toPlayer).EulerAngles().y;
        engine::tween::Rotate(transform(), engine::Quat::Euler(0, yaw, 0), kCannonTurnTime);
    }
    engine::Transform* boat = scene && scene->pcBoat ? &scene->pcBoat->transform() : nullptr;
    if (engine::SceneObject* ball = MoveToTransform::Launch(cannonBall, muzzle.position(), boat, {0, 5, 0}, kProjectileLife))
        ball->transform().SetPosition(transform().position());
    engine::Ref<NPCBase> self(this);
    // The boat is looked up again on impact, so the blast appears where it is then, not where it
    // was at firing. The follow-up starts counting only after the hit.
    engine::tween::DelayedCall(kCannonHitDelay, [self] {
        const SceneContext* now = SceneContext::Instance();
        if (now && now->pcBoat) FXManager::SpawnBlast(&FXManager::onShipHitFX, now->pcBoat->transform().position());
        self->DoDamage();
        FollowUp(*self, kCannonFollowUp);
    }).SetTarget(*this);
}

// False means that no timer was started, so neither damage nor a follow-up will come. Melee plays
// the clip held in terrifiedAC. Without an effects manager the shot goes on with an empty
// projectile template.
bool NPCBase::LookAttack(const engine::AnimationClipRef& rangedAc) {
    engine::Animator* mixer = animationMixer.get();
    if (!mixer) {
        engine::log::Error(object().Path(), ": the look has no animation component to time the attack");
        return false;
    }
    if (npcAttackType == NPCAttackType::Ranged) {
        FXManager* fx = FXManager::Instance();
        RangedAttack(*mixer, BaseLayer, rangedAc, _Controller, fx ? fx->playerGunBullet : engine::TemplateRef{});
    } else {
        MeleeAttack(*mixer, BaseLayer, terrifiedAC, _Controller);
    }
    return true;
}

void NPCBase::FollowUp(NPCBase& npc, float delay) {
    engine::Ref<NPCBase> self(npc);
    engine::tween::DelayedCall(delay, [self] { self->DoWeContinueChasing(); }).SetTarget(npc);
}

void NPCBase::CheckForEnemiesInTriggerAndDamageThem(InfrontOfNPCTrigger& sensor, NpcTeam teamToHit, float damage,
                                                    engine::Color textColor) {
    engine::Ref<engine::SceneObject> me(object());
    // Works on a copy because a victim's reaction may change the sensor's list. Passing this NPC
    // as the attacker lets the victim turn on it.
    for (const engine::Ref<engine::SceneObject>& inside : std::vector(sensor.objectsInsideTrigger)) {
        engine::SceneObject* o = inside.get();
        NPCBase* other = o ? o->GetComponent<NPCBase>() : nullptr;
        if (!other || other->npcTeam != teamToHit || !other->isAlive) continue;
        other->OnGetHitByEnemy(damage, me);
        ShowDamageText(other->transform(), damage, textColor);
    }
}

void NPCBase::ShowDamageText(engine::Transform& at, float damage, engine::Color color) {
    if (Hud* hud = Hud::Instance()) hud->ShowDamageNumber(damage, at, color, kFloatingTextOffset);
}

void NPCBase::FaceTarget(engine::Ref<engine::SceneObject> target) {
    engine::SceneObject* t = target.get();
    if (!t) return;
    engine::Vec3 heading = t->transform().position() - transform().position();
    // Only the direction on the ground counts, so a target higher up does not tilt the NPC. A
    // target straight above or below leaves no direction to face, and the rotation stays.
    heading.y = 0;
    if (heading == engine::Vec3::Zero()) return;
    transform().SetRotation(engine::Quat::Slerp(transform().rotation(), engine::Quat::LookRotation(heading),
                                                500 * engine::Time::DeltaTime()));
}

// Has to run before code that dereferences the sensor's entries unchecked, such as NPC::DoWeChase.
void NPCBase::ClearObjectsInsideTriggerFromNulls() {
    if (InfrontOfNPCTrigger* sensor = infrontOfNpcTrigger.get()) engine::EraseNull(sensor->objectsInsideTrigger);
}

// Agent and animator are switched off first, since both would go on moving what physics is about
// to take over. Each limb is then released with its own colliders, and the root changes layer too.
void NPCBase::Ragdollify(engine::Animator* mixer) {
    if (agent) agent->SetEnabled(false);
    if (mixer) mixer->SetEnabled(false);
    for (const engine::Ref<engine::Rigidbody>& body : ragdollRbs) {
        if (!body) continue;
        body->isKinematic = false;
        body->useGravity = true;
        PutOnLayer(body->object(), kRagdolledLayer);
        body->SetEnabled(true);
        // Limb colliders stay off while the NPC lives: the root's capsule is its only solid until the fall.
        std::vector<engine::Collider*> limbs;
        body->object().GetComponents(limbs);
        for (engine::Collider* limb : limbs) limb->SetEnabled(true);
    }
    PutOnLayer(object(), kRagdolledLayer);
}

// Clears the texture so that the plain colour shows, then fades it to grey in 0.5 s. Each step of
// the tween finds the material again by renderer and index instead of keeping a pointer, so a
// renderer destroyed during the fade is passed over.
void NPCBase::ChangeToGrey() {
    auto grey = [](engine::Renderer& renderer) {
        engine::Ref<engine::Renderer> ref(renderer);
        std::vector<engine::Material*> materials = renderer.materials();
        for (size_t i = 0; i < materials.size(); ++i) {
            materials[i]->mainTexture.clear();
            materials[i]->SetFloat("_OutlineWidth", 0);
            auto material = [ref, i]() -> engine::Material* {
                engine::Renderer* r = ref.get();
                return r && i < r->sharedMaterials().size() ? r->materials()[i] : nullptr;
            };
            engine::tween::To([material] { return material() ? material()->color : engine::Color::Grey(); },
                              [material](engine::Color c) {
                                  if (engine::Material* m = material()) m->color = c;
                              },
                              engine::Color::Grey(), 0.5f)
                .SetTarget(renderer);
        }
    };
    for (const engine::Ref<engine::MeshRenderer>& r : meshRenderers)
        if (r) grey(*r);
    for (const engine::Ref<engine::SkinnedMeshRenderer>& r : skinnedMeshRenderers)
        if (r) grey(*r);
}

void NPCBase::GetMeshRenderers() {
    meshRenderers.clear();
    skinnedMeshRenderers.clear();
    std::vector<engine::MeshRenderer*> meshes;
    object().GetComponentsInChildren(meshes);
    for (engine::MeshRenderer* r : meshes) meshRenderers.emplace_back(r);
    std::vector<engine::SkinnedMeshRenderer*> skinned;
    object().GetComponentsInChildren(skinned);
    for (engine::SkinnedMeshRenderer* r : skinned) skinnedMeshRenderers.emplace_back(r);
}

// The probe lies exactly dist away from origin, in any direction, up and down included. If no mesh
// is there or nothing is found, origin itself comes back, so the caller cannot tell failure from
// success. An areaMask of -1 becomes all bits set.
engine::Vec3 NPCBase::RandomNavSphere(engine::Vec3 origin, float dist, int areaMask) {
    engine::Vec3 probe = origin + engine::GlobalRandom().OnUnitSphere() * dist;
    const engine::NavMesh* mesh = engine::Nav().Mesh();
    engine::Vec3 found;
    if (mesh && mesh->SamplePosition(probe, dist, found, static_cast<uint32_t>(areaMask))) return found;
    return origin;
}

// Asked before giving the agent a destination or releasing it, so a missing agent or one off the
// mesh is left alone.
bool NPCBase::AgentUsable() const {
    const engine::NavAgent* a = agent.get();
    return a && a->isOnNavMesh();
}
