// The player's controllers: the walking officer (PlayerController) on the islands and the ship
// (PlayerControllerBoat) on the open sea, both PlayerControllerBase. The game manager makes exactly one of them
// from its template and every other part reaches the player through it.
//
// One finger steers. The touch library's finger-down and finger-up events (engine/input, subscribed while the
// controller is enabled) switch between steering (finger down: no automatic attack, `ais` false) and standing
// (finger up: `ais` true, travel announced, the camera's field of view widens). Steering runs in
// the physics step: the joystick's value straight onto the world axes (stick right +x, stick up +z), a dead
// zone of 0.05 per axis, the facing slerped toward the travel, a kinematic move of the body kept on the
// navigation mesh surface (no walking through buildings or into the sea, no sailing onto land), and 5 units
// of quest distance per second of steering whatever the speed.
//
// 0.25 s of real time after a controller first becomes active it announces its start-up (the owned shop
// upgrades apply) and builds the currency counters; 0.05 s later it announces that it is ready (the HUD readies
// its weapon buttons). The travel of a steering gesture is announced too (the quests count it).
//
// The tutorial's hint, a part that may not be in a scene, is called by its registered name and skipped quietly
// while it is missing.
//
// The automatic attack (ThereIsNPCInPlayerRange) is started by the active weapon's front trigger when its
// interval has run out: with the finger off the screen the controller takes the NPCs in the trigger, nearest
// (to their visible mesh) first, turns toward the nearest and lets the active weapon attack them. The
// officer faces the target in 0.25 s; the ship turns in 0.75 s (id "ShipRotate", cut by a finger-down) to
// bring the target abeam.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "engine/tween/tween_manager.h"
#include "src/game/shared_types.h"

namespace engine {
class Animator;
class Image;
class Outline;
class Rigidbody;
struct Finger;
}  // namespace engine

class InfrontOfPlayerTrigger;
class PlayerCanvas;
class PlayerCarryMultiple;
class PlayerDamage;
class PlayerHealth;
class PlayerItems;
class WeaponTarget;

class PlayerControllerBase : public engine::Component {
public:
    static constexpr float kDeadZone = 0.05f;           ///< stick axes at or below this (absolute) are no input
    static constexpr float kTravelPerSecond = 5;        ///< quest distance per second of steering
    static constexpr float kTurnRatePerSpeed = 8;       ///< facing slerp fraction per second per unit of speed
    static constexpr float kStartUpDelay = 0.25f;       ///< s, real time: upgrades and counters
    static constexpr float kWeaponButtonsDelay = 0.05f; ///< s, real time after that: the weapon buttons

    static void Reflect(engine::ClassBuilder<PlayerControllerBase>& c);

    PlayerControllerType pcType = PlayerControllerType::Human;
    engine::BlendControllerRef _Controller;  ///< idle-to-run blend; its parameter is Speed
    bool canInteractWithNPCs = true;  ///< gate for automatic attacks
    bool isControllable = true;  ///< false while a view, the shop, a gate or death takes control away
    float baseMovementSpeed = 6;     ///< world units per second at full deflection
    float currentMovementSpeed = 0;  ///< baseMovementSpeed x movementMultiplier, set every steering step
    float movementMultiplier = 1;    ///< from the speed upgrade
    float distanceTravelled = 0;     ///< steering seconds x 5 since the finger went down
    engine::Ref<PlayerCanvas> playerCanvas;
    engine::Ref<PlayerDamage> playerDamage;
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<engine::Outline> outline;  ///< off at start; switched by the map view
    engine::Ref<PlayerItems> playerItems;  ///< the officer's gear per upgrade level; none on the ship
    engine::Ref<engine::Rigidbody> rb;     ///< kinematic body moved by the physics step
    float steer1 = 0;  ///< joystick x of the current step, -1..1
    float steer2 = 0;  ///< joystick y of the current step, -1..1
    bool isFingerUp = false;
    engine::Vec3 oldLookDir;  ///< facing computed by the last steering step
    std::vector<engine::Ref<WeaponTarget>> npcFight;  ///< targets of the current attack, nearest first (player combat)
    bool ais = false;  ///< automatic attacks allowed: true after a finger-up, false after a finger-down
    engine::Ref<PlayerCarryMultiple> playerCarryMultiple;
    engine::Ref<InfrontOfPlayerTrigger> frontTrigger;  ///< the active weapon's front trigger
    engine::Ref<engine::SceneObject> powerModeFx;

    /// The blend parameter: 0 idle, 1 full run (about 1.41 on diagonals).
    float Speed() const;
    void SetSpeed(float value);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void ThereIsNPCInPlayerRange() {}
    virtual void OnFingerDown(const engine::Finger&) {}
    virtual void OnFingerUp(const engine::Finger&) {}

protected:
    /// The blend parameter lives on this mixer's layer from now on.
    void BindBlend(engine::Animator& mixer, int layer);
    /// steer1 and steer2 from the HUD joystick (zero without one).
    void ReadStick();
    bool InDeadZone() const;
    /// One steering step: speed, travel, facing and the move along the navigation mesh.
    void Steer();
    /// The joystick knob at the finger, shown.
    static void ShowKnob(const engine::Finger& finger);
    static void HideKnob();
    /// Announces `distanceTravelled`, truncated (the quests count it).
    void ReportTravel() const;
    /// The main camera's field of view toward `fov`; an inactive handle without a main camera.
    static engine::TweenHandle TweenFieldOfView(float fov, float duration);
    /// npcFight = the front trigger's targets, nearest first; returns the nearest (null for none).
    WeaponTarget* SortTargets();
    /// The active weapon attacks the objects of npcFight.
    void AttackTargets();

private:
    float speed_ = 0;  // the blend parameter while no mixer holds it
    engine::Ref<engine::Animator> blendMixer_;
    int blendLayer_ = 0;
};

/// The officer on foot.
class PlayerController : public PlayerControllerBase {
public:
    static constexpr float kIdleDeceleration = 5;  ///< Speed units per second toward idle after a finger-up
    static constexpr float kFovTime = 0.2f;        ///< s, both ways
    static constexpr float kRagdollMass = 150;     ///< kg per bone

    static void Reflect(engine::ClassBuilder<PlayerController>& c);

    engine::Vec3 localConstantPositionForMeshParent;  ///< where the visible mesh is pinned every physics step
    float cameraFovOnMove = 60;
    float cameraFovOnIdle = 55;
    engine::Ref<engine::SceneObject> meshParent;
    /// The bones that fall as a ragdoll. Our mixer writes no poses, so while it runs the bones' bodies wait
    /// switched off on the template (their colliders ride with the officer's body); the ragdoll switches them on.
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
    engine::Ref<engine::Animator> animationMixer;
    engine::AnimationClipRef idleAC;
    engine::AnimationClipRef runAC;
    engine::AnimationClipRef interactAC;  ///< the sword swing
    std::string _ActionMask;              ///< avatar mask of the action layer (upper body)
    int BaseLayer = 0;                    ///< layer of the blend controller
    int ActionLayer = 1;                  ///< layer of sword swings and gun shots
    engine::Ref<engine::Image> iconImage;  ///< icon above the officer
    engine::Ref<engine::SceneObject> onWalkDustInstance;  ///< the walking dust made at start

    static constexpr float kAimTime = 0.25f;  ///< s, the turn toward the target

    void OnStart() override;
    void OnFixedStep() override;
    void ThereIsNPCInPlayerRange() override;
    void OnFingerDown(const engine::Finger& finger) override;
    void OnFingerUp(const engine::Finger& finger) override;

    /// Death on land: the mixer stops and the bones fall ("Ragdolled" layer, 150 kg each).
    void RagdollPlayer();
};

/// The ship at sea.
class PlayerControllerBoat : public PlayerControllerBase {
public:
    static constexpr int kFovTweenId = 777;  ///< a new field-of-view tween replaces the running one
    static constexpr const char* kAimTweenId = "ShipRotate";  ///< the automatic aiming turn, cut by a finger-down
    static constexpr float kFovOnMoveTime = 0.3f;  ///< s
    static constexpr float kFovOnIdleTime = 1.5f;  ///< s
    static constexpr float kDeathFxRaise = 2;      ///< units above the ship
    static constexpr float kDeathFxScale = 13;
    static constexpr float kAimTime = 0.75f;       ///< s, the turn that brings the target abeam

    static void Reflect(engine::ClassBuilder<PlayerControllerBoat>& c);

    float cameraFovOnMove = 65;
    float cameraFovOnIdle = 60;

    void OnFixedStep() override;
    void ThereIsNPCInPlayerRange() override;
    void OnFingerDown(const engine::Finger& finger) override;
    void OnFingerUp(const engine::Finger& finger) override;

    /// Death at sea: the effects registry's ship explosion over the ship.
    void OnDeathFx();
};
