// One row of the level table (data/tables/player_levels.json): experience range, health, regeneration,
// weapon damage and interval per weapon, and the coin rewards.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "src/game/shared_types.h"

struct WeaponLevel {
    float baseDamage = 0;  ///< damage of one hit before bonuses
    float speed = 0;       ///< s between automatic attacks

    static void Reflect(engine::RecordBuilder<WeaponLevel>& r);
};

struct WeaponStat {
    WeaponType weaponType = WeaponType::Sword;
    WeaponLevel weaponLevel;

    static void Reflect(engine::RecordBuilder<WeaponStat>& r);
};

struct PlayerLevel {
    int level = 0;
    int minExp = 0;  ///< total experience at which this level starts
    int maxExp = 0;  ///< total experience at which the next level is reached
    float playerBaseHpAtThisLevel = 0;
    float playerBaseHpAtThisLevelShip = 0;
    float hpRegenRate = 0;  ///< health regained per regeneration step
    std::vector<WeaponStat> weaponStats;  ///< the first row is shown as the level's power
    int coinsReward = 0;         ///< cash units for leaving this level
    int coinsRewardRvChest = 0;  ///< cash units of a rewarded-video chest at this level

    static void Reflect(engine::RecordBuilder<PlayerLevel>& r);
};
