// The officer: the base's steering plus the pinned mesh, the run animation's idle fade, the walking dust and the
// ragdoll.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/named_calls.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/player/player_weapon.h"
#include "src/player/weapon_target.h"

namespace {

// NameToLayer gives a negative index for an unknown name; the object then keeps its current layer
// and only an error is logged.
void MoveToLayer(engine::SceneObject& object, const char* layerName) {
    int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0)
        engine::log::Error(object.Path(), ": no physics layer named \"", layerName, "\"");
    else
        object.SetLayer(layer);
}

}  // namespace

void PlayerController::Reflect(engine::ClassBuilder<PlayerController>& c) {
    c.Base<PlayerControllerBase>()
        .Field("localConstantPositionForMeshParent", &PlayerController::localConstantPositionForMeshParent)
        .Field("cameraFovOnMove", &PlayerController::cameraFovOnMove)
        .Field("cameraFovOnIdle", &PlayerController::cameraFovOnIdle)
        .Field("meshParent", &PlayerController::meshParent)
        .Field("ragdollRigidbodies", &PlayerController::ragdollRigidbodies)
        .Field("animationMixer", &PlayerController::animationMixer)
        .Field("idleAC", &PlayerController::idleAC)
        .Field("runAC", &PlayerController::runAC)
        .Field("interactAC", &PlayerController::interactAC)
        .Field("_ActionMask", &PlayerController::_ActionMask)
        .Field("BaseLayer", &PlayerController::BaseLayer)
        .Field("ActionLayer", &PlayerController::ActionLayer)
        .Field("iconImage", &PlayerController::iconImage)
        .Field("onWalkDustInstance", &PlayerController::onWalkDustInstance)
        .Method("RagdollPlayer", &PlayerController::RagdollPlayer);
}
ENGINE_REGISTER(PlayerController, "PlayerController");

// The base start only schedules delayed calls, so the setup below is finished before
// controllerStarting goes out.
void PlayerController::OnStart() {
    PlayerControllerBase::OnStart();
    if (outline) outline->SetEnabled(false);
    if (engine::Animator* mixer = animationMixer.get()) {
        if (_Controller) mixer->PlayController(_Controller, BaseLayer);
        // From here Speed() reads and writes this layer's blend parameter; binding also pushes the
        // speed held so far into it.
        BindBlend(*mixer, BaseLayer);
        mixer->SetLayerMask(ActionLayer, _ActionMask);
    }
    if (FXManager* fx = FXManager::Instance(); fx && !fx->walkingDust.empty())
        onWalkDustInstance = engine::Instantiate(fx->walkingDust, &object());
    // Prepares the bones without enabling them: that is left to RagdollPlayer, which also moves
    // them on to a different layer.
    for (const engine::Ref<engine::Rigidbody>& bone : ragdollRigidbodies) {
        if (!bone) continue;
        bone->isKinematic = false;
        bone->useGravity = true;
        MoveToLayer(bone->object(), "Ragdoll");
    }
}

// The order of the checks matters. Death stops everything, the mesh pin included. The finger-up
// branch comes before the isControllable test, so the run animation still fades to idle when
// control is taken away while standing.
void PlayerController::OnFixedStep() {
    if (playerHealth && playerHealth->isDead) return;
    ReadStick();
    if (meshParent) meshParent->transform().SetLocalPosition(localConstantPositionForMeshParent);
    if (isFingerUp) {
        // With a step of 0.02 s this takes off 5 x 0.02 = 0.1, so a full run of 1 reaches idle in
        // ten steps, 0.2 s.
        SetSpeed(engine::mathf::MoveTowards(Speed(), 0, kIdleDeceleration * engine::Time::DeltaTime()));
        if (rb) rb->Sleep();
        return;
    }
    if (!isControllable) return;
    // Set before the dead-zone test, so releasing the stick under a resting finger drops the
    // animation to 0 at once, without the fade. A full diagonal of 0.71 and 0.71 gives about 1.41.
    SetSpeed(std::fabs(steer1) + std::fabs(steer2));
    if (InDeadZone()) return;
    Steer();
}

void PlayerController::ThereIsNPCInPlayerRange() {
    if (!ais) return;
    if (WeaponTarget* nearest = SortTargets())
        engine::tween::Rotate(transform(), engine::Quat::LookRotation(nearest->SeenAt().position() - transform().position()),
                              kAimTime);
    // Runs without waiting for the turn to end, and also when SortTargets found nobody; the weapon
    // then gets an empty list.
    AttackTargets();
}

// A finger that lands on the UI still ends standing and automatic attacks; it only skips the
// camera tween and the knob.
void PlayerController::OnFingerDown(const engine::Finger& finger) {
    if (!isControllable) return;
    isFingerUp = false;
    ais = false;
    CallOnInstanceIfRegistered("TutorialManager", "HideTutorialSwerve");
    if (finger.isOverUi) return;
    TweenFieldOfView(cameraFovOnMove, kFovTime);
    ShowKnob(finger);
}

void PlayerController::OnFingerUp(const engine::Finger&) {
    // Comes before the control check so that the knob disappears even if control was taken away
    // during the gesture.
    HideKnob();
    if (!isControllable) return;
    ais = true;
    ReportTravel();
    distanceTravelled = 0;
    isFingerUp = true;
    TweenFieldOfView(cameraFovOnIdle, kFovTime);
}

// Repeats the flags OnStart set, then adds the mass and the new layer before switching each body
// on. Bones that no longer exist are skipped.
void PlayerController::RagdollPlayer() {
    if (animationMixer) animationMixer->SetEnabled(false);
    for (const engine::Ref<engine::Rigidbody>& bone : ragdollRigidbodies) {
        if (!bone) continue;
        bone->isKinematic = false;
        bone->useGravity = true;
        bone->mass = kRagdollMass;
        MoveToLayer(bone->object(), "Ragdolled");
        bone->SetEnabled(true);
    }
}
