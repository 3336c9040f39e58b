// PlayerProfile: the one saved player record, the level table, and the start of every game scene.
//
// Every game scene holds a profile object. When it is created it keeps itself across scene loads if no profile
// is kept yet (otherwise it is a duplicate, destroyed at the end of the frame, that still runs the start-up
// below on its own fields): it loads the saved record (or saves the scene's default one), finds the current
// level and announces the load (GameEvents::profileLoaded), on which the game flow starts the world clock, the
// timed tasks and the game manager. Instance() is the kept one.
//
// Experience grants and level-ups are announced the same way (experienceChanged, levelUpProcessed, leveledUp):
// the experience bar, the live controller's health and the analytics follow them.
//
// Every change to the record is saved at once, as the whole record under profileKey. Attribute and inventory
// values are numbers stored as text; the lookups return the stored entry so callers change it in place and
// then call UpdatePlayerAttributes / UpdatePlayerInventory (pointers are valid until the list next changes).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/save/player_level.h"
#include "src/save/player_records.h"

class PlayerProfile : public engine::Component {
public:
    static constexpr const char* kDefaultMissionKey = "missionData";
    static constexpr const char* kDefaultProgressKey = "progressData";
    static constexpr const char* kDefaultPersistentTasksKey = "persistentTaskData";

    static void Reflect(engine::ClassBuilder<PlayerProfile>& c);
    static PlayerProfile* Instance();

    std::string profileKey = "playerProfile";
    std::string missionKey = kDefaultMissionKey;
    std::string progressKey = kDefaultProgressKey;
    std::string persistentTasksKey = kDefaultPersistentTasksKey;
    Player player;                            ///< in the scene: the default profile of a new player
    std::optional<PlayerLevel> currentLevel;  ///< the row of levelData for player.playerLevel, if any
    std::vector<PlayerLevel> levelData;
    bool levelUpCooldownDirtyBadHackSolutionUsed = false;  ///< level-up lock

    void OnCreate() override;

    void InitializeGame();
    void UpdateCurrentLevel();
    /// The first row of levelData for `level`, or null.
    const PlayerLevel* FindLevel(int level) const;
    /// Adds to the running total; reaching the level's maxExp levels up 0.01 s later (one level per grant).
    void AddExp(int val);
    void AddRandomXpTest();
    void LevelUp();
    void ReEnableLevelUp();

    AttributeData* GetAttributesAttributeDataByKey(std::string_view key);
    AttributeData* GetInventoryAttributeDataByKey(std::string_view key);
    void UpdatePlayerAttributes(const AttributeData& data, bool removeAtrribute);
    void UpdatePlayerInventory(const AttributeData& data, bool removeAtrribute);
    void ProcessAnalyticsRequestsFromAttributes(const AttributeData& ad);
    /// Adds `amount` to a numeric attribute and saves; a missing key is logged and left out.
    void AddToAttribute(std::string_view key, float amount);

    void SavePlayerProfile();
    std::optional<Player> LoadPlayerData();
    void UpdateLastVisitedArea(Area a);
};
