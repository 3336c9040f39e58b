/*
 * Turns finger events and joystick values into movement, and gathers the targets that the active
 * weapon attacks. Enabling subscribes to the touch events, which reach the derived controllers
 * through virtual handlers; their physics steps call ReadStick, then InDeadZone, then Steer, which
 * all share steer1 and steer2. For an attack, SortTargets fills npcFight and AttackTargets passes
 * it on, so they run in that order. HUD objects are looked up at each use, and a missing one skips
 * the work or counts as zero input.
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
#include "src/game/named_calls.h"
#include "src/game/zeb_game_manager.h"
#include "src/missions/game_quest_data.h"
#include "src/missions/mission_manager.h"
#include "src/npc/npc.h"
#include "src/player/activate_weapon_button.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/player/player_items.h"
#include "src/player/player_weapon.h"
#include "src/poi/shop_item_database.h"
#include "src/ui/canvas_manager.h"

// Pairs each name with its number; both have to agree with the enum in the header.
ENGINE_ENUM(PlayerControllerType, {{"Human", 0}, {"Boat", 1}});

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

// While a mixer is bound its parameter is the true value, and speed_ answers only without one.
float PlayerControllerBase::Speed() const {
    const engine::Animator* mixer = blendMixer_.get();
    return mixer ? mixer->BlendParameter(blendLayer_) : speed_;
}

// Writes both places, so the stored value is current whenever a mixer is bound or absent.
void PlayerControllerBase::SetSpeed(float value) {
    speed_ = value;
    if (engine::Animator* mixer = blendMixer_.get()) mixer->SetBlendParameter(blendLayer_, value);
}

// Pushes the stored speed at once, so a value set before binding is not lost.
void PlayerControllerBase::BindBlend(engine::Animator& mixer, int layer) {
    blendMixer_ = &mixer;
    blendLayer_ = layer;
    mixer.SetBlendParameter(layer, speed_);
}

void PlayerControllerBase::OnStart() {
    engine::tween::DelayedCall(kStartUpDelay, [this] {
        ApplyOwnedUpgrades();
        engine::tween::DelayedCall(kWeaponButtonsDelay, ReadyWeaponButtons).SetTarget(*this);
    }).SetTarget(*this);
}

void PlayerControllerBase::ApplyOwnedUpgrades() {
    if (ShopItemDatabase* shop = ShopItemDatabase::Instance()) shop->RefreshFromUpgrades();
    if (playerCarryMultiple) playerCarryMultiple->InitUi();
}

void PlayerControllerBase::ReadyWeaponButtons() {
    CanvasManager* canvas = CanvasManager::Instance();
    if (!canvas) return;
    bool first = true;
    for (const engine::Ref<ActivateWeaponButton>& button : canvas->weaponButtons) {
        if (!button) continue;
        // Only the first button present gets Init, and an empty entry does not use up the turn:
        // with (empty, A, B), A gets Init and both A and B become interactable.
        if (first) CallIfRegistered(*button, "Init");
        first = false;
        if (button->b) button->b->interactable = true;
    }
}

// Subscriptions are keyed by `this`, the key OnDisable uses to remove them. Without that removal a
// disabled controller would still react to touches.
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
    CanvasManager* canvas = CanvasManager::Instance();
    engine::Vec2 stick = canvas && canvas->joyStick ? canvas->joyStick->ScaledValue() : engine::Vec2{};
    steer1 = stick.x;
    steer2 = stick.y;
}

// Both axes have to be near zero. With (0.04, 0.5) the ship or officer steers, and the 0.04 is
// used as it is, not cut to zero.
bool PlayerControllerBase::InDeadZone() const {
    return ZEBGameManager::FastApproximately(steer1, 0, kDeadZone) &&
           ZEBGameManager::FastApproximately(steer2, 0, kDeadZone);
}

// Callers check the dead zone first, since each call adds travel however small the stick's
// deflection is. With a 0.02 s step that is 0.1 units.
void PlayerControllerBase::Steer() {
    const float step = engine::Time::DeltaTime();
    currentMovementSpeed = baseMovementSpeed * movementMultiplier;
    distanceTravelled += kTravelPerSecond * step;

    engine::Vec3 desired{steer1 * currentMovementSpeed * step, 0, steer2 * currentMovementSpeed * step};
    // At speed 6 and a 0.02 s step this is 6 x 8 x 0.02 = 0.96, so the facing covers nearly the
    // whole turn in one step. A multiplier of 1.1 gives 1.056, which the clamp holds at 1 so the
    // turn can't overshoot.
    float turn = engine::mathf::Clamp01(currentMovementSpeed * kTurnRatePerSpeed * step);
    engine::Vec3 facing = engine::Vec3::Slerp(transform().forward(), desired, turn);
    // A zero vector has no direction to look along, so the old rotation stays.
    if (facing != engine::Vec3::Zero()) transform().SetRotation(engine::Quat::LookRotation(facing));
    oldLookDir = facing;

    engine::Vec3 from = transform().position();
    // The step scales with deflection: half stick at speed 6 for 0.02 s asks for 0.06 units. The
    // clamp is applied before the move, so the body and the bare transform both receive a point
    // already on the mesh.
    engine::Vec3 to = engine::Nav().ClampMove(from, from + engine::Vec3{steer1, 0, steer2} * step * currentMovementSpeed);
    if (rb)
        rb->MovePosition(to);
    else
        transform().SetPosition(to);
}

void PlayerControllerBase::ShowKnob(const engine::Finger& finger) {
    CanvasManager* canvas = CanvasManager::Instance();
    engine::CanvasGroup* knob = canvas ? canvas->circleKnobCanvasGroup.get() : nullptr;
    if (!knob) return;
    // Placed before it is made visible, so the knob does not flash at its last position.
    knob->transform().SetPosition({finger.screenPosition.x, finger.screenPosition.y, 0});
    knob->SetAlpha(1);
}

void PlayerControllerBase::HideKnob() {
    CanvasManager* canvas = CanvasManager::Instance();
    if (engine::CanvasGroup* knob = canvas ? canvas->circleKnobCanvasGroup.get() : nullptr) knob->SetAlpha(0);
}

// Leaves distanceTravelled as it is; the finger-up handlers reset it after reporting.
void PlayerControllerBase::ReportTravel(QuestType type) const {
    MissionManager::ReportProgress(type, static_cast<int>(distanceTravelled));
}

// The empty handle lets callers chain SetId without checking for a camera.
engine::TweenHandle PlayerControllerBase::TweenFieldOfView(float fov, float duration) {
    engine::Camera* camera = engine::Camera::main();
    return camera ? engine::tween::To(*camera, &engine::Camera::fieldOfView, fov, duration) : engine::TweenHandle{};
}

// Rebuilds npcFight from nothing on each call, so targets of an earlier attack do not linger.
// Empty entries are dropped before sorting because the distance function dereferences each one.
NPC* PlayerControllerBase::SortTargets() {
    npcFight.clear();
    if (frontTrigger)
        for (const engine::Ref<NPC>& npc : frontTrigger->npcInTrigger)
            if (npc) npcFight.push_back(npc);
    const engine::Vec3 from = transform().position();
    // Squared distances sort the same way without a square root: 3 and 4 units compare as 9 and
    // 16. NPCs at equal distance keep their order in the trigger, because the sort is stable.
    auto distance = [&from](const engine::Ref<NPC>& npc) { return (VisibleMesh(*npc).position() - from).SqrMagnitude(); };
    std::stable_sort(npcFight.begin(), npcFight.end(),
                     [&distance](const engine::Ref<NPC>& a, const engine::Ref<NPC>& b) { return distance(a) < distance(b); });
    return npcFight.empty() ? nullptr : npcFight.front().get();
}

void PlayerControllerBase::AttackTargets() {
    // Entries may have gone empty since the list was filled, and the loop below dereferences each
    // one.
    std::erase_if(npcFight, [](const engine::Ref<NPC>& npc) { return !npc; });
    std::vector<engine::Ref<engine::SceneObject>> targets;
    targets.reserve(npcFight.size());
    for (const engine::Ref<NPC>& npc : npcFight) targets.emplace_back(&npc->object());
    // Without an active weapon nothing is attacked, though the list has still been pruned.
    if (playerDamage && playerDamage->activeWeapon) playerDamage->activeWeapon->Attack(targets);
}
