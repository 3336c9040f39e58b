/*
 * Fires the ship's cannon without a clip: Attack launches the ball and the flash at once and
 * leaves the damage to a delayed call. The ball and the hit are not linked; the hit comes by the
 * clock, not by the ball's arrival.
 */
#include "src/player/player_weapon_ship_cannon.h"

#include "engine/world/api.h"
#include "engine/tween/tween.h"
#include "src/player/fx_manager.h"
#include "src/player/move_to_transform.h"
#include "src/player/weapon_target.h"

void PlayerWeaponShipCannon::Reflect(engine::ClassBuilder<PlayerWeaponShipCannon>& c) {
    c.Base<PlayerWeapon>()
        .Field("shootFxPrefab", &PlayerWeaponShipCannon::shootFxPrefab)
        .Field("spawnTransform", &PlayerWeaponShipCannon::spawnTransform)
        .Field("cannonBallPrefab", &PlayerWeaponShipCannon::cannonBallPrefab)
        .Field("enemiesGameObjects", &PlayerWeaponShipCannon::enemiesGameObjects);
}
ENGINE_REGISTER(PlayerWeaponShipCannon, "PlayerWeaponShipCannon");

void PlayerWeaponShipCannon::Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets) {
    enemiesGameObjects = targets;
    engine::SceneObject* first = FirstTarget(enemiesGameObjects);
    if (!first) return;
    MoveToTransform::Launch(cannonBallPrefab, transform().position(), &first->transform(), kAimOffset, kBallLifetime);
    Flash(shootFxPrefab, spawnTransform);

    // The target is held by its own reference, since a further shot may overwrite
    // enemiesGameObjects before the delay ends.
    engine::Ref<engine::SceneObject> target(first);
    engine::tween::DelayedCall(kHitDelay, [target] {
        engine::SceneObject* hit = target.get();
        // A target destroyed within the 0.35 s gets neither the blast nor the damage.
        if (!hit) return;
        FXManager::SpawnBlast(&FXManager::onShipHitFX, hit->transform().position());
        if (WeaponTarget* struck = hit->GetComponent<WeaponTarget>()) Hit(*struck);
    }).SetTarget(*this);
}
