/*
 * Fires the officer's gun in two stages: Attack stores the targets and starts the clip, and Shoot
 * runs from the clip's shot moment and picks the target then.
 */
#include "src/player/player_weapon_gun.h"

#include "engine/world/api.h"
#include "src/player/fx_manager.h"
#include "src/player/move_to_transform.h"
#include "src/player/weapon_target.h"

void PlayerWeaponGun::Reflect(engine::ClassBuilder<PlayerWeaponGun>& c) {
    c.Base<PlayerWeapon>()
        .Field("shootFxPrefab", &PlayerWeaponGun::shootFxPrefab)
        .Field("spawnTransform", &PlayerWeaponGun::spawnTransform)
        .Field("shootAc", &PlayerWeaponGun::shootAc)
        .Field("enemiesGameObjects", &PlayerWeaponGun::enemiesGameObjects);
}
ENGINE_REGISTER(PlayerWeaponGun, "PlayerWeaponGun");

void PlayerWeaponGun::Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets) {
    // Kept in a member because Shoot runs later; a new attack replaces the list.
    enemiesGameObjects = targets;
    PlayAction(shootAc, kFadeIn, kShotMoment, [this] { Shoot(); });
}

void PlayerWeaponGun::Shoot() {
    engine::SceneObject* target = FirstTarget(enemiesGameObjects);
    // Every stored target may have been destroyed before the shot moment; then there is no bullet,
    // flash or hit.
    if (!target) return;
    if (FXManager* fx = FXManager::Instance())
        MoveToTransform::Launch(fx->playerGunBullet, transform().position(), &target->transform(), kAimOffset,
                                kBulletLifetime);
    Flash(shootFxPrefab, spawnTransform);
    // Damage does not wait for the bullet, so a missing FXManager costs the shot only its bullet.
    if (WeaponTarget* hit = target->GetComponent<WeaponTarget>()) Hit(*hit);
    FXManager::SpawnEffect(&FXManager::npcBloodFx, target->transform().position(), nullptr, kBloodLifetime);
}
