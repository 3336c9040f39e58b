// PlayerWeaponGun: the officer's gun. A shot plays the shooting clip on the action layer; a quarter of the
// way through it the nearest target takes the hit at once (the bullet flying to it is only a visual), with
// a muzzle flash and blood on the target.
#pragma once

#include "src/player/player_weapon.h"

class PlayerWeaponGun : public PlayerWeapon {
public:
    static constexpr float kFadeIn = 0.05f;      ///< s
    static constexpr float kShotMoment = 0.25f;  ///< of the clip
    static constexpr float kBulletLifetime = 0.5f;
    static constexpr float kBloodLifetime = 1;
    static constexpr engine::Vec3 kAimOffset{0, 4, 0};

    static void Reflect(engine::ClassBuilder<PlayerWeaponGun>& c);

    engine::TemplateRef shootFxPrefab;       ///< muzzle flash
    engine::Ref<engine::Transform> spawnTransform;  ///< muzzle
    engine::AnimationClipRef shootAc;
    std::vector<engine::Ref<engine::SceneObject>> enemiesGameObjects;  ///< targets of the current shot

    void Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets) override;

private:
    void Shoot();
};
