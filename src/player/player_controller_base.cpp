/*
 * Holds what the officer and the ship share: finger subscriptions, the delayed start-up, stick
 * steering, the camera and knob helpers, and target selection. Finger events reach the derived
 * classes through virtual calls, and their physics steps call ReadStick, then InDeadZone, then
 * Steer. Steer adds to distanceTravelled, which ReportTravel announces and the derived finger-up
 * handlers then reset. For an attack, SortTargets must run before AttackTargets, because npcFight
 * carries the targets from one to the other.
 */
#include "src/player/player_controller_base.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "src/game/game_events.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/player/player_items.h"
#include "src/player/player_weapon.h"
#include "src/player/weapon_target.h"
#include "src/ui/hud.h"

// Speed is registered as a property rather than a field, so access by name goes through the getter
// and setter and reaches the bound mixer.
void PlayerControllerBase::Reflect(engine::ClassBuilder<PlayerControllerBase>& c) {
    c.Field("pcType", &PlayerControllerBase::pcType)
        .Field("_Controller", &PlayerControllerBase::_Controller)
        .Field("canInteractWithNPCs", &PlayerControllerBase::canInteractWithNPCs)
        .Field("isControllable", &PlayerControllerBase::isControllable)
        .Field("baseMovementSpeed", &PlayerControllerBase::baseMovementSpeed)
        .Field("currentMovementSpeed", &PlayerControllerBase::currentMovementSpeed)
        .Field("movementMultiplier", &PlayerControllerBase::movementMultiplier)
        .Field("distanceTravelled", &PlayerControllerBase::distanceTravelled)
        .Field("playerCanvas", &PlayerControllerBase::playerCanvas)
        .Field("playerDamage", &PlayerControllerBase::playerDamage)
        .Field("playerHealth", &PlayerControllerBase::playerHealth)
        .Field("outline", &PlayerControllerBase::outline)
        .Field("playerItems", &PlayerControllerBase::playerItems)
        .Field("rb", &PlayerControllerBase::rb)
        .Field("steer1", &PlayerControllerBase::steer1)
        .Field("steer2", &PlayerControllerBase::steer2)
        .Field("isFingerUp", &PlayerControllerBase::isFingerUp)
        .Field("oldLookDir", &PlayerControllerBase::oldLookDir)
        .Field("npcFight", &PlayerControllerBase::npcFight)
        .Field("ais", &PlayerControllerBase::ais)
        .Field("playerCarryMultiple", &PlayerControllerBase::playerCarryMultiple)
        .Field("frontTrigger", &PlayerControllerBase::frontTrigger)
        .Field("powerModeFx", &PlayerControllerBase::powerModeFx)
        .Property("Speed", &PlayerControllerBase::Speed, &PlayerControllerBase::SetSpeed);
}
ENGINE_REGISTER(PlayerControllerBase, "PlayerControllerBase");

// Once a mixer is bound, its parameter is the value that counts; speed_ serves before that and
// again if the mixer is gone.
float PlayerControllerBase::Speed() const {
    const engine::Animator* mixer = blendMixer_.get();
    return mixer ? mixer->BlendParameter(blendLayer_) : speed_;
}

void PlayerControllerBase::SetSpeed(float value) {
    // Kept up to date even while a mixer is bound, so the fallback in Speed() returns the last
    // value set here.
    speed_ = value;
    if (engine::Animator* mixer = blendMixer_.get()) mixer->SetBlendParameter(blendLayer_, value);
}

void PlayerControllerBase::BindBlend(engine::Animator& mixer, int layer) {
    blendMixer_ = &mixer;
    blendLayer_ = layer;
    mixer.SetBlendParameter(layer, speed_);
}

// The calls are nested, so controllerReady comes 0.25 + 0.05 = 0.3 s after the start and after the
// counters are built. Both capture this, hence SetTarget: it ties them to the controller's
// lifetime.
void PlayerControllerBase::OnStart() {
    engine::tween::DelayedCall(kStartUpDelay, [this] {
        GameEvents::Get().controllerStarting.Invoke(*this);
        if (playerCarryMultiple) playerCarryMultiple->InitUi();
        engine::tween::DelayedCall(kWeaponButtonsDelay, [this] { GameEvents::Get().controllerReady.Invoke(*this); })
            .SetTarget(*this);
    }).SetTarget(*this);
}

// The lambdas call the virtual handlers, so the derived class's version runs. Passing this as the
// key lets OnDisable remove both subscriptions; each enable must be matched by a disable, or a
// finger event would be handled twice.
void PlayerControllerBase::OnEnable() {
    engine::Input& input = engine::Input::Current();
    input.fingerDown.Subscribe(this, [this](const engine::Finger& f) { OnFingerDown(f); });
    input.fingerUp.Subscribe(this, [this](const engine::Finger& f) { OnFingerUp(f); });
}

void PlayerControllerBase::OnDisable() {
    engine::Input& input = engine::Input::Current();
    input.fingerDown.UnsubscribeAll(this);
    input.fingerUp.UnsubscribeAll(this);
}

void PlayerControllerBase::ReadStick() {
    const Hud* hud = Hud::Instance();
    engine::Vec2 stick = hud && hud->joyStick ? hud->joyStick->ScaledValue() : engine::Vec2{};
    steer1 = stick.x;
    steer2 = stick.y;
}

bool PlayerControllerBase::InDeadZone() const {
    // Both axes must be near zero to count as no input. A stick at (0.04, 0.5) steers, and the
    // 0.04 still contributes to the move.
    return engine::mathf::Within(steer1, 0, kDeadZone) && engine::mathf::Within(steer2, 0, kDeadZone);
}

void PlayerControllerBase::Steer() {
    const float step = engine::Time::DeltaTime();
    currentMovementSpeed = baseMovementSpeed * movementMultiplier;
    // Counts time, not ground covered: a 0.02 s step adds 0.1 at half or full deflection, and also
    // when the navigation mesh blocks the move.
    distanceTravelled += kTravelPerSecond * step;

    engine::Vec3 desired{steer1 * currentMovementSpeed * step, 0, steer2 * currentMovementSpeed * step};
    // At speed 6 and a 0.02 s step the fraction is 6 x 8 x 0.02 = 0.96, nearly the whole turn in
    // one step. At speed 9 it would be 1.44, and the clamp makes it 1 so the facing doesn't
    // overshoot.
    float turn = engine::mathf::Clamp01(currentMovementSpeed * kTurnRatePerSpeed * step);
    engine::Vec3 facing = engine::Vec3::Slerp(transform().forward(), desired, turn);
    // A zero vector has no direction to look along, so the old rotation stays. The length of
    // facing doesn't matter here, but oldLookDir keeps it: at a fraction of 1 it is just the
    // step's displacement, 0.12 long at speed 6.
    if (facing != engine::Vec3::Zero()) transform().SetRotation(engine::Quat::LookRotation(facing));
    oldLookDir = facing;

    engine::Vec3 from = transform().position();
    // The stick is not normalized, so its deflection scales the speed: half deflection at speed 6
    // moves 0.06 units in 0.02 s.
    engine::Vec3 to = engine::Nav().ClampMove(from, from + engine::Vec3{steer1, 0, steer2} * step * currentMovementSpeed);
    if (rb)
        rb->MovePosition(to);
    else
        transform().SetPosition(to);
}

void PlayerControllerBase::ShowKnob(const engine::Finger& finger) {
    const Hud* hud = Hud::Instance();
    engine::CanvasGroup* knob = hud ? hud->circleKnobCanvasGroup.get() : nullptr;
    if (!knob) return;
    knob->transform().SetPosition({finger.screenPosition.x, finger.screenPosition.y, 0});
    knob->SetAlpha(1);
}

void PlayerControllerBase::HideKnob() {
    const Hud* hud = Hud::Instance();
    if (engine::CanvasGroup* knob = hud ? hud->circleKnobCanvasGroup.get() : nullptr) knob->SetAlpha(0);
}

// Truncation drops the fraction: 1.5 s of steering is 7.5 units and is announced as 7. It doesn't
// reset the distance, so callers must do that afterwards.
void PlayerControllerBase::ReportTravel() const {
    GameEvents::Get().playerTravelled.Invoke(pcType, static_cast<int>(distanceTravelled));
}

engine::TweenHandle PlayerControllerBase::TweenFieldOfView(float fov, float duration) {
    engine::Camera* camera = engine::Camera::main();
    return camera ? engine::tween::To(*camera, &engine::Camera::fieldOfView, fov, duration) : engine::TweenHandle{};
}

// Rebuilds npcFight on each call, so targets that left the trigger drop out; without a trigger the
// list ends up empty.
WeaponTarget* PlayerControllerBase::SortTargets() {
    npcFight.clear();
    if (frontTrigger)
        for (const engine::Ref<WeaponTarget>& target : frontTrigger->npcInTrigger)
            if (target) npcFight.push_back(target);
    const engine::Vec3 from = transform().position();
    // Squared distances sort in the same order as real ones and spare the square root.
    auto distance = [&from](const engine::Ref<WeaponTarget>& t) { return (t->SeenAt().position() - from).SqrMagnitude(); };
    // Stable, so targets at equal distance keep their order from the trigger.
    std::stable_sort(npcFight.begin(), npcFight.end(),
                     [&distance](const engine::Ref<WeaponTarget>& a, const engine::Ref<WeaponTarget>& b) {
                         return distance(a) < distance(b);
                     });
    return npcFight.empty() ? nullptr : npcFight.front().get();
}

void PlayerControllerBase::AttackTargets() {
    // The references may have died since SortTargets filled the list, and the loop below
    // dereferences each one. The nearest-first order is kept for the weapon.
    engine::EraseNull(npcFight);
    std::vector<engine::Ref<engine::SceneObject>> targets;
    targets.reserve(npcFight.size());
    for (const engine::Ref<WeaponTarget>& target : npcFight) targets.emplace_back(&target->object());
    if (playerDamage && playerDamage->activeWeapon) playerDamage->activeWeapon->Attack(targets);
}
