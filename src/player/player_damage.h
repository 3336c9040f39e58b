// PlayerDamage: a controller's weapons and the damage of one hit: the active weapon's base damage at the
// player's level x the damage upgrade's bonus x the power-mode multiplier (1 in a scene without power mode).
// The bonus starts at 0, so hits deal nothing until the shop's upgrades have been applied.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_weapon.h"
#include "src/save/player_level.h"

class PlayerDamage : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerDamage>& c);

    std::vector<engine::Ref<PlayerWeapon>> playerWeapons;
    engine::Ref<PlayerWeapon> activeWeapon;
    float damageDoneOnInteract = 0;  ///< the last computed hit
    float damageBonusFromShop = 0;   ///< multiplier from the damage upgrade ("damage", "shipDamage")

    /// The damage of one hit now; kept in damageDoneOnInteract.
    float GetDamagePlayerShouldDeal();
    /// The active weapon's row of the current level (zero damage and interval without one).
    WeaponLevel GetActiveWeaponCurrentWeaponLevel() const;
    /// Shows only the weapon of type `type`, makes it the active one and its trigger the controller's
    /// front trigger, emptied, with the weapon's interval.
    void SetUpWeaponByType(WeaponType type);
    void SetUpWeaponGun() { SetUpWeaponByType(WeaponType::Gun); }
    void SetUpSword() { SetUpWeaponByType(WeaponType::Sword); }
    /// This controller's weapon of that type; null without one.
    PlayerWeapon* Weapon(WeaponType type) const;
};
