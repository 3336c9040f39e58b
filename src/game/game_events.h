// GameEvents: what happens in the game, announced once by the room where it happens and heard by the rooms
// above (docs/architecture.md). A subscriber passes itself as the owner, so its subscription ends when it is
// destroyed; only the top floor's game flow subscribes for good (src/game/game_flow.cpp), where the game fixes
// the order of several effects and makes those calls itself.
//
// One set for the process: object handles never repeat, so a subscriber of an earlier World is never called in
// a later one. Callbacks run at once, inside the announcer's call, in subscription order; a callback may
// subscribe or unsubscribe. The references passed are valid for the call only.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "src/game/shared_types.h"

class NPC;
class PlayerControllerBase;
class PoiBase;
struct UpgradeItem;
struct UpgradeLevel;

struct GameEvents {
    static GameEvents& Get();

    // ---- the profile
    /// A profile object loaded its record (or saved the scene's default one) and found the current level: the
    /// scene's start-up follows.
    engine::Event<> profileLoaded;
    /// Experience was granted.
    engine::Event<> experienceChanged;
    /// The delayed level-up step of an experience grant ran: `leveled` is false when the level-up lock refused
    /// it, so nothing celebrates a level that was not gained.
    engine::Event<bool> levelUpProcessed;
    /// The player reached a new level (`level`), saved and counted.
    engine::Event<int> leveledUp;

    // ---- the player
    /// A controller's start-up, 0.25 s of real time after it first became active: the owned upgrades apply.
    engine::Event<PlayerControllerBase&> controllerStarting;
    /// 0.05 s later: the controller is ready to fight, the HUD readies its weapon buttons.
    engine::Event<PlayerControllerBase&> controllerReady;
    /// The player stopped steering after `distance` units of travel (on foot or by ship).
    engine::Event<PlayerControllerType, int> playerTravelled;
    /// The live controller's health reached zero.
    engine::Event<> playerDied;

    // ---- NPCs
    /// A criminal took a hit of `damage`.
    engine::Event<NPC&, float> npcHit;
    /// A criminal died.
    engine::Event<NPC&> npcKilled;

    // ---- points of interest and the shop
    /// The last deposit bought a POI (its start-up unlock of an earlier purchase is not announced).
    engine::Event<PoiBase&> poiUnlockedByDeposits;
    /// The harbour found the crime-rate record of its island (`area`) cleared and opened, once per scene
    /// load: the NPC manager lets no more idle criminals about and removes the listed ones.
    engine::Event<Area> areaCleared;
    /// The jail took one badge for one cash unit.
    engine::Event<> badgeExchanged;
    /// A shop row raised the owned level of `item` to `bought`, saved; `paidCash` for a cash purchase, false
    /// for a level granted by a rewarded video.
    engine::Event<const UpgradeItem&, const UpgradeLevel&, bool> upgradeBought;
    /// The shop view opened (true) or closed (false): the HUD's buttons and the experience bar step aside
    /// while it is open.
    engine::Event<bool> shopViewShown;
    /// The key view opened over the boss chest's first opening: the experience bar steps aside until the key
    /// is claimed.
    engine::Event<> bossKeyViewShown;
    /// A bonus station paid `units` of cash for a rewarded video: the coins fly to the currency counter.
    engine::Event<int> bonusCashPaid;

    // ---- the minigame
    /// The run is won: the thief was rammed, or the five-lives car reached the end.
    engine::Event<> minigameWon;
    /// The run is lost: another car was rammed, the thief got away, or the last life went.
    engine::Event<> minigameLost;
    /// A car marked `leftLaner` was crashed into: the five-lives car loses a life.
    engine::Event<> minigameLeftLanerCrashed;
    /// The police car changed lane, toward lower x (+1) or higher x (-1): the camera rig leans.
    engine::Event<int> minigameLaneChanged;

    // ---- the world clock and the timed tasks
    /// The world clock ticked by `tick` seconds of world time: the timed tasks advance.
    engine::Event<float> worldClockTicked;
    /// A persistent task's period ran out on the open sea: its coin chest (uniquePoiId == task id) returns.
    engine::Event<const std::string&> chestRespawnDue;
};
