/*
 * Keeps the player record in memory and writes it back whole after each change. Start-up loads the
 * record or saves the scene's default, then picks the level row, then announces the profile, so
 * listeners find both ready. AddExp saves first and, at the level's limit, schedules LevelUp,
 * which a three-second lock holds to one step at a time. Attribute and inventory edits share
 * UpdateList and end in the same save.
 */
#include "src/save/player_profile.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/first_where.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/kept_singleton.h"
#include "src/save/data_manager.h"

void PlayerProfile::Reflect(engine::ClassBuilder<PlayerProfile>& c) {
    c.Field("profileKey", &PlayerProfile::profileKey)
        .Field("missionKey", &PlayerProfile::missionKey)
        .Field("progressKey", &PlayerProfile::progressKey)
        .Field("persistentTasksKey", &PlayerProfile::persistentTasksKey)
        .Field("player", &PlayerProfile::player)
        .Field("currentLevel", &PlayerProfile::currentLevel)
        .Field("levelData", &PlayerProfile::levelData)
        .Field("levelUpCooldownDirtyBadHackSolutionUsed", &PlayerProfile::levelUpCooldownDirtyBadHackSolutionUsed)
        .Method("AddExp", &PlayerProfile::AddExp)
        .Method("AddRandomXpTest", &PlayerProfile::AddRandomXpTest)
        .Method("LevelUp", &PlayerProfile::LevelUp)
        .Method("ReEnableLevelUp", &PlayerProfile::ReEnableLevelUp)
        .Method("SavePlayerProfile", &PlayerProfile::SavePlayerProfile)
        .Method("UpdateLastVisitedArea", &PlayerProfile::UpdateLastVisitedArea);
}
ENGINE_REGISTER(PlayerProfile, "PlayerProfile");

PlayerProfile* PlayerProfile::Instance() {
    static engine::Ref<PlayerProfile> cache;
    return engine::FindInstance(cache);
}

void PlayerProfile::OnCreate() {
    KeepFirstInstance(*this);
    InitializeGame();
    engine::Time::SetTargetFrameRate(30);
}

void PlayerProfile::InitializeGame() {
    engine::log::Info("PlayerProfile: starting the game in ", object().Path());
    // A missing key and a load that yields nothing lead to the same result: `player` keeps its
    // scene defaults, and those are saved.
    std::optional<Player> saved = engine::Store().HasKey(profileKey) ? LoadPlayerData() : std::nullopt;
    if (saved)
        player = std::move(*saved);
    else
        SavePlayerProfile();
    // Has to come after the load, which sets playerLevel, and before the announcement, whose
    // listeners may read currentLevel.
    UpdateCurrentLevel();
    GameEvents::Get().profileLoaded.Invoke();
}

// Stores a copy of the row, so later edits to levelData show only after another call. With no row
// for the level, currentLevel is empty and AddExp schedules no level-up.
void PlayerProfile::UpdateCurrentLevel() {
    if (const PlayerLevel* row = FindLevel(player.playerLevel))
        currentLevel = *row;
    else
        currentLevel.reset();
}

// The pointer leads into levelData and is good only until that vector changes.
const PlayerLevel* PlayerProfile::FindLevel(int level) const {
    auto it = std::ranges::find(levelData, level, &PlayerLevel::level);
    return it == levelData.end() ? nullptr : &*it;
}

void PlayerProfile::AddExp(int val) {
    engine::log::Info("AddExp: ", val);
    player.playerExp += val;
    SavePlayerProfile();
    // The total is compared, not the grant: with maxExp 100, a total of 90 plus 20 gives 110 and
    // schedules one level-up. A total far beyond the limit still schedules just one; the next
    // grant tests again against the new row.
    if (currentLevel && player.playerExp >= currentLevel->maxExp) {
        engine::tween::DelayedCall(0.01f, [this] {
            // LevelUp returns nothing and does nothing while locked, so comparing the level before
            // and after tells listeners whether it rose.
            const int before = player.playerLevel;
            LevelUp();
            GameEvents::Get().levelUpProcessed.Invoke(player.playerLevel > before);
        }).SetTarget(*this);
    }
    // Raised before the delayed level-up runs, so listeners see the new total together with the
    // old level.
    GameEvents::Get().experienceChanged.Invoke();
}

void PlayerProfile::AddRandomXpTest() { AddExp(20); }

// Does not check experience itself; that test belongs to AddExp. A direct call raises the level
// whenever the lock is open.
void PlayerProfile::LevelUp() {
    if (levelUpCooldownDirtyBadHackSolutionUsed) return;
    levelUpCooldownDirtyBadHackSolutionUsed = true;
    // A named call, not a tween: killing every tween (scene start, clean loads) must not drop the lock.
    Invoke("ReEnableLevelUp", 3.0f);

    // The row is looked up only after the level has risen, and leveledUp comes last, so its
    // listeners see the new level, its row and the updated counter.
    player.playerLevel += 1;
    SavePlayerProfile();
    UpdateCurrentLevel();
    AddToAttribute("stat_levelUps", 1);
    GameEvents::Get().leveledUp.Invoke(player.playerLevel);
}

void PlayerProfile::ReEnableLevelUp() { levelUpCooldownDirtyBadHackSolutionUsed = false; }

namespace {

AttributeData* FindByKey(std::vector<AttributeData>& list, std::string_view key) {
    return engine::FirstWhere(list, [key](const AttributeData& a) { return a.key == key; });
}

// Removes, or appends a new key; returns the entry that already had the key when it is kept as it is.
const AttributeData* UpdateList(std::vector<AttributeData>& list, const AttributeData& data, bool remove) {
    // `data` may refer to an entry of this same list, as when AddToAttribute passes one, so it is
    // not read again after the erase.
    auto it = std::find_if(list.begin(), list.end(), [&](const AttributeData& a) { return a.key == data.key; });
    if (remove) {
        if (it != list.end()) list.erase(it);
        return nullptr;
    }
    if (it == list.end()) {
        list.push_back(data);
        return nullptr;
    }
    // The stored value is not overwritten with the one in `data`: callers are expected to have
    // changed the entry in place already.
    return &*it;
}

}  // namespace

AttributeData* PlayerProfile::GetAttributesAttributeDataByKey(std::string_view key) {
    return FindByKey(player.attributes.values, key);
}

AttributeData* PlayerProfile::GetInventoryAttributeDataByKey(std::string_view key) {
    return FindByKey(player.inventory.items, key);
}

void PlayerProfile::UpdatePlayerAttributes(const AttributeData& data, bool removeAtrribute) {
    // Only an entry that was already there and stays is reported; an appended or removed one gives
    // null here. The save below runs in all three cases.
    if (const AttributeData* existing = UpdateList(player.attributes.values, data, removeAtrribute))
        ProcessAnalyticsRequestsFromAttributes(*existing);
    SavePlayerProfile();
}

void PlayerProfile::UpdatePlayerInventory(const AttributeData& data, bool removeAtrribute) {
    UpdateList(player.inventory.items, data, removeAtrribute);
    SavePlayerProfile();
}

void PlayerProfile::ProcessAnalyticsRequestsFromAttributes(const AttributeData& ad) {
    if (ad.key.find("stat_") != std::string::npos) engine::log::Info("Statistic ", ad.key, " = ", ad.value);
}

void PlayerProfile::AddToAttribute(std::string_view key, float amount) {
    AttributeData* ad = GetAttributesAttributeDataByKey(key);
    if (!ad) {
        engine::log::Warning("PlayerProfile: the attribute \"", key, "\" is missing from the profile");
        return;
    }
    float value = 0;
    if (!engine::ParseFloat(ad->value, value))
        engine::log::Warning("PlayerProfile: the attribute \"", key, "\" holds \"", ad->value, "\", not a number");
    // Text in, text out: a stored "3" plus 1 becomes "4". A value that failed to parse is logged
    // above but does not stop this write.
    ad->value = engine::ShortestFloat(value + amount);
    // The entry is already changed, so this call finds its key, leaves the list alone, logs the
    // statistic and saves.
    UpdatePlayerAttributes(*ad, false);
}

void PlayerProfile::SavePlayerProfile() { DataManager::SaveData(player, profileKey); }

std::optional<Player> PlayerProfile::LoadPlayerData() { return DataManager::LoadData<Player>(profileKey); }

void PlayerProfile::UpdateLastVisitedArea(Area a) {
    // Leaves before the save, so entering open water keeps the previous area and writes nothing.
    if (a == Area::OpenSeaWater) return;
    player.lastVisitedArea = a;
    SavePlayerProfile();
}
