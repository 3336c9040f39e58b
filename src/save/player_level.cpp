/*
 * Registers the fields of the weapon and player level records under their data names, with limits
 * for the numeric stats.
 */
#include "src/save/player_level.h"

void WeaponLevel::Reflect(engine::RecordBuilder<WeaponLevel>& r) {
    r.Field("baseDamage", &WeaponLevel::baseDamage).Range(0, 1e6).Field("speed", &WeaponLevel::speed).Range(0, 60);
}

void WeaponStat::Reflect(engine::RecordBuilder<WeaponStat>& r) {
    r.Field("weaponType", &WeaponStat::weaponType).Field("weaponLevel", &WeaponStat::weaponLevel);
}

// A Range belongs to the Field just before it, so keep each pair together when adding one. The
// limits are per field: minExp may be 0 while maxExp starts at 1, and nothing here compares the
// two.
void PlayerLevel::Reflect(engine::RecordBuilder<PlayerLevel>& r) {
    r.Field("level", &PlayerLevel::level).Range(1, 1000)
        .Field("minExp", &PlayerLevel::minExp).Range(0, 1e9)
        .Field("maxExp", &PlayerLevel::maxExp).Range(1, 1e9)
        .Field("playerBaseHpAtThisLevel", &PlayerLevel::playerBaseHpAtThisLevel).Range(1, 1e6)
        .Field("playerBaseHpAtThisLevelShip", &PlayerLevel::playerBaseHpAtThisLevelShip).Range(1, 1e6)
        .Field("hpRegenRate", &PlayerLevel::hpRegenRate).Range(0, 1e6)
        .Field("weaponStats", &PlayerLevel::weaponStats)
        .Field("coinsReward", &PlayerLevel::coinsReward).Range(0, 1e9)
        .Field("coinsRewardRvChest", &PlayerLevel::coinsRewardRvChest).Range(0, 1e9);
}
