/*
 * Registers the fields of a level-table row, in which a PlayerLevel holds a list of WeaponStat and
 * each of those holds one WeaponLevel.
 */
#include "src/save/player_level.h"

void WeaponLevel::Reflect(engine::RecordBuilder<WeaponLevel>& r) {
    r.Field("baseDamage", &WeaponLevel::baseDamage).Field("speed", &WeaponLevel::speed);
}

void WeaponStat::Reflect(engine::RecordBuilder<WeaponStat>& r) {
    r.Field("weaponType", &WeaponStat::weaponType).Field("weaponLevel", &WeaponStat::weaponLevel);
}

void PlayerLevel::Reflect(engine::RecordBuilder<PlayerLevel>& r) {
    // PlayerProfile picks its row by comparing level with the player's own level, taking the first
    // match, and compares maxExp with the player's running experience total.
    r.Field("level", &PlayerLevel::level)
        .Field("minExp", &PlayerLevel::minExp)
        .Field("maxExp", &PlayerLevel::maxExp)
        .Field("playerBaseHpAtThisLevel", &PlayerLevel::playerBaseHpAtThisLevel)
        .Field("playerBaseHpAtThisLevelShip", &PlayerLevel::playerBaseHpAtThisLevelShip)
        .Field("hpRegenRate", &PlayerLevel::hpRegenRate)
        .Field("weaponStats", &PlayerLevel::weaponStats)
        .Field("coinsReward", &PlayerLevel::coinsReward)
        .Field("coinsRewardRvChest", &PlayerLevel::coinsRewardRvChest);
}
