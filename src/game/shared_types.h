// The enumerations every subsystem shares, and the inventory keys of the currencies. Their names are registered, so data files can write "Area1" or
// "Sword", and engine::EnumName(area) gives the text used in store keys and events.
#pragma once

enum class Area {
    Area1 = 0,
    Area2 = 1,
    Area3 = 2,
    OpenSeaWater = 3,
    Port = 4,
    Area4 = 5,
    Area5 = 6,
    Area6 = 7,
    Area7 = 8,
    Area8 = 9,
};

enum class CarryableType { Cash = 0, Skulls = 1 };

/// The profile's inventory key of a currency: "cash", "skulls".
const char* InventoryKey(CarryableType type);

enum class WeaponType { Sword = 0, Gun = 1, ShipCannon = 2 };

enum class PoiType {
    Jail = 0,
    BountyBoard = 1,
    EnterShop = 2,
    Transition = 3,
    Disabled = 4,
    Looping = 5,
    Lighthouse = 6,
    RvPoi = 7,
};

enum class NpcTeam { Red = 0, Blue = 1 };

enum class PlayerControllerType { Human = 0, Boat = 1 };

/// What a quest counts; gameplay reports progress by kind.
enum class QuestType {
    Any = 0,
    Hit = 1,
    Damage = 2,
    Kill = 3,
    Travel = 4,
    Upgrade = 5,
    Spend = 6,
    Boss = 7,
    ShipKill = 8,
    ShipTravel = 9,
};

enum class QuestRewardType { Cash = 0, Xp = 1 };

/// The tutorial's step in the first area; the parts it guides test it by name.
enum class TutorialStep { PhaseZero = 0, PhaseOne = 1, PhaseTwo = 2, AfterBoughtUpgradeInShop = 3 };
