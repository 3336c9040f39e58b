/*
 * Works out the damage of the active weapon and switches between the player's weapons.
 * SetUpWeaponByType sets activeWeapon, and the level lookup finds that weapon's entry in the
 * profile's current level. The damage and the trigger's interval both come from this entry, so a
 * weapon has to be active before either means anything.
 */
#include "src/player/player_damage.h"

#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "src/player/player_controller_base.h"
#include "src/player/power_mode.h"
#include "src/save/player_profile.h"

void PlayerDamage::Reflect(engine::ClassBuilder<PlayerDamage>& c) {
    c.Field("playerWeapons", &PlayerDamage::playerWeapons)
        .Field("activeWeapon", &PlayerDamage::activeWeapon)
        .Field("damageDoneOnInteract", &PlayerDamage::damageDoneOnInteract)
        .Field("damageBonusFromShop", &PlayerDamage::damageBonusFromShop)
        .Method("SetUpWeaponGun", &PlayerDamage::SetUpWeaponGun)
        .Method("SetUpSword", &PlayerDamage::SetUpSword);
}
ENGINE_REGISTER(PlayerDamage, "PlayerDamage");

// Recomputed on each call and kept in damageDoneOnInteract: base 10, shop bonus 1.2 and power mode
// 2 give 24. Without a power mode object the last factor is 1.
float PlayerDamage::GetDamagePlayerShouldDeal() {
    const float baseDamage = GetActiveWeaponCurrentWeaponLevel().baseDamage;
    const PowerMode* power = PowerMode::Instance();
    const float multiplier = power ? power->multiplier : 1.0f;
    damageDoneOnInteract = baseDamage * damageBonusFromShop * multiplier;
    engine::log::Info("PlayerDamage: ", damageDoneOnInteract, " = base ", baseDamage, " x shop ", damageBonusFromShop,
                      " x power mode ", multiplier);
    return damageDoneOnInteract;
}

// Returns a default WeaponLevel when the weapon, profile, level or matching entry is missing, so
// callers need no null check. The first entry of the type wins.
WeaponLevel PlayerDamage::GetActiveWeaponCurrentWeaponLevel() const {
    const PlayerProfile* profile = PlayerProfile::Instance();
    if (!activeWeapon || !profile || !profile->currentLevel) return {};
    for (const WeaponStat& stat : profile->currentLevel->weaponStats)
        if (stat.weaponType == activeWeapon->weaponType) return stat.weaponLevel;
    return {};
}

PlayerWeapon* PlayerDamage::Weapon(WeaponType type) const {
    for (const engine::Ref<PlayerWeapon>& weapon : playerWeapons)
        if (weapon && weapon->weaponType == type) return weapon.get();
    return nullptr;
}

void PlayerDamage::SetUpWeaponByType(WeaponType type) {
    // Looked up before anything is hidden, so an unknown type leaves the current weapon shown and
    // active.
    PlayerWeapon* chosen = Weapon(type);
    if (!chosen) {
        engine::log::Error(object().Path(), ": PlayerDamage has no ", engine::EnumName(type), " weapon");
        return;
    }
    for (const engine::Ref<PlayerWeapon>& weapon : playerWeapons)
        if (weapon) weapon->SetShown(false);
    activeWeapon = chosen;
    chosen->SetShown(true);

    InfrontOfPlayerTrigger* trigger = chosen->playerTrigger.get();
    // A null trigger is assigned too, so the controller does not go on taking targets from the
    // previous weapon's trigger.
    if (PlayerControllerBase* controller = GetComponent<PlayerControllerBase>()) controller->frontTrigger = trigger;
    if (!trigger) return;
    // Drops NPCs left from the last time this weapon was in use.
    trigger->npcInTrigger.clear();
    // Relies on activeWeapon having been set above; earlier, the lookup would return the previous
    // weapon's speed.
    trigger->eachX = GetActiveWeaponCurrentWeaponLevel().speed;
}
