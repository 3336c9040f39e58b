// The ship: the base's steering only while a finger is down, field-of-view tweens under one id, and the
// explosion on death.
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/world/api.h"
#include "src/game/named_calls.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/player/player_weapon.h"
#include "src/player/weapon_target.h"

void PlayerControllerBoat::Reflect(engine::ClassBuilder<PlayerControllerBoat>& c) {
    c.Base<PlayerControllerBase>()
        .Field("cameraFovOnMove", &PlayerControllerBoat::cameraFovOnMove)
        .Field("cameraFovOnIdle", &PlayerControllerBoat::cameraFovOnIdle)
        .Method("OnDeathFx", &PlayerControllerBoat::OnDeathFx);
}
ENGINE_REGISTER(PlayerControllerBoat, "PlayerControllerBoat");

// Unlike the officer, the ship does nothing here while the finger is up: the stick isn't read,
// steer1 and steer2 keep their last values, and Speed is never written.
void PlayerControllerBoat::OnFixedStep() {
    if (playerHealth && playerHealth->isDead) return;
    if (isFingerUp || !isControllable) return;
    ReadStick();
    if (InDeadZone()) return;
    Steer();
}

void PlayerControllerBoat::ThereIsNPCInPlayerRange() {
    if (!ais) return;
    if (WeaponTarget* nearest = SortTargets()) {
        // The yaw of the turn that carries "up" onto the target direction: level targets end up abeam.
        engine::Vec3 toTarget = nearest->SeenAt().position() - transform().position();
        // For a level target due +x, turning up onto it is a roll about z with no yaw, so the ship
        // faces +z and has the target at its side.
        float yaw = engine::Quat::FromToRotation(engine::Vec3::Up(), toTarget).EulerAngles().y;
        engine::tween::Rotate(transform(), engine::Quat::Euler(0, yaw, 0), kAimTime).SetId(kAimTweenId);
    }
    AttackTargets();
}

void PlayerControllerBoat::OnFingerDown(const engine::Finger& finger) {
    // Set before the control check, so a touch stops automatic attacks even while control is taken
    // away; OnFingerUp allows them again in the same way.
    ais = false;
    if (!isControllable) return;
    isFingerUp = false;
    // Steer sets the rotation too, so an aiming turn still running would compete with it for up to
    // 0.75 s.
    engine::tween::Kill(kAimTweenId);
    CallOnInstanceIfRegistered("TutorialManager", "HideTutorialSwerve");
    if (finger.isOverUi) return;
    // The tween back to idle lasts 1.5 s, so a quick new touch would otherwise leave two tweens
    // driving the field of view. A touch on the UI returns earlier and lets the running one
    // finish.
    engine::tween::Kill(kFovTweenId);
    TweenFieldOfView(cameraFovOnMove, kFovOnMoveTime).SetId(kFovTweenId);
    ShowKnob(finger);
}

void PlayerControllerBoat::OnFingerUp(const engine::Finger&) {
    HideKnob();
    ais = true;
    if (!isControllable) return;
    ReportTravel();
    distanceTravelled = 0;
    isFingerUp = true;
    engine::tween::Kill(kFovTweenId);
    TweenFieldOfView(cameraFovOnIdle, kFovOnIdleTime).SetId(kFovTweenId);
}

// The blast is placed at the ship's position with no parent given and an identity rotation, so it
// takes no heading from the ship. An empty template in the registry means no effect.
void PlayerControllerBoat::OnDeathFx() {
    FXManager* fx = FXManager::Instance();
    if (!fx || fx->onShipDeathFX.empty()) return;
    engine::SceneObject* blast = engine::Instantiate(fx->onShipDeathFX, transform().position() + engine::Vec3(0, 2, 0),
                                                    engine::Quat::Identity());
    if (blast) blast->transform().SetLocalScale({13, 13, 13});
}
