/*
 * Ties each shared enum value to the name and number used in data, and gives the currencies their
 * inventory keys. The tables repeat the header's enums by hand, so a new value must be added in
 * both places.
 */
#include "src/game/shared_types.h"

#include "engine/core/codec.h"

// The numbers do not follow the names: OpenSeaWater and Port hold 3 and 4, so Area4 is 5 and Area8
// is 9. These names also go into store keys, so renaming one would orphan data saved under it.
ENGINE_ENUM(Area, {{"Area1", 0},
                   {"Area2", 1},
                   {"Area3", 2},
                   {"OpenSeaWater", 3},
                   {"Port", 4},
                   {"Area4", 5},
                   {"Area5", 6},
                   {"Area6", 7},
                   {"Area7", 8},
                   {"Area8", 9}});
ENGINE_ENUM(CarryableType, {{"Cash", 0}, {"Skulls", 1}});
ENGINE_ENUM(WeaponType, {{"Sword", 0}, {"Gun", 1}, {"ShipCannon", 2}});
ENGINE_ENUM(PoiType, {{"Jail", 0},
                      {"BountyBoard", 1},
                      {"EnterShop", 2},
                      {"Transition", 3},
                      {"Disabled", 4},
                      {"Looping", 5},
                      {"Lighthouse", 6},
                      {"RvPoi", 7}});
ENGINE_ENUM(NpcTeam, {{"Red", 0}, {"Blue", 1}});
ENGINE_ENUM(PlayerControllerType, {{"Human", 0}, {"Boat", 1}});
ENGINE_ENUM(QuestType, {{"Any", 0},
                        {"Hit", 1},
                        {"Damage", 2},
                        {"Kill", 3},
                        {"Travel", 4},
                        {"Upgrade", 5},
                        {"Spend", 6},
                        {"Boss", 7},
                        {"ShipKill", 8},
                        {"ShipTravel", 9}});
ENGINE_ENUM(QuestRewardType, {{"Cash", 0}, {"Xp", 1}});
ENGINE_ENUM(TutorialStep, {{"PhaseZero", 0}, {"PhaseOne", 1}, {"PhaseTwo", 2}, {"AfterBoughtUpgradeInShop", 3}});

const char* InventoryKey(CarryableType type) {
    switch (type) {
        case CarryableType::Cash: return "cash";
        case CarryableType::Skulls: return "skulls";
    }
    // Reached only by a number outside the enum, for example from a cast.
    return "";
}
