// The enumerations every subsystem shares. Their names are registered, so data files can write "Area1" or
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
