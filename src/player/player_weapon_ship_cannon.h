// PlayerWeaponShipCannon: the ship's cannon. A shot sends a ball homing on the nearest target and 0.35 s of
// real time later, if that target is still there, hits it with the ship-hit effect over it.
#pragma once

#include "src/player/player_weapon.h"

class PlayerWeaponShipCannon : public PlayerWeapon {
public:
    static constexpr float kHitDelay = 0.35f;  ///< s, unscaled
    static constexpr float kBallLifetime = 1;
    static constexpr engine::Vec3 kAimOffset{0, 5, 0};

    static void Reflect(engine::ClassBuilder<PlayerWeaponShipCannon>& c);

    engine::TemplateRef shootFxPrefab;
    engine::Ref<engine::Transform> spawnTransform;  ///< muzzle
    engine::TemplateRef cannonBallPrefab;
    std::vector<engine::Ref<engine::SceneObject>> enemiesGameObjects;  ///< targets of the current shot

    void Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets) override;
};
