// The analytics half of ZEB::ServicesManager: every event of the game, by the operation its callers use.
// Cash amounts marked "displayed" are cash units x 10, the money the player sees.
#include "engine/world/api.h"
#include "engine/util/format.h"
#include "src/game/time_manager.h"
#include "src/game/scene_context.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"

namespace ZEB {

namespace {

// Turns cash units into displayed cash: a reward of 25 units is sent as 250. Methods that do not
// use it send their amount as given, so check which unit the caller holds before adding or
// removing it.
constexpr int kDisplayMultiplier = 10;

// Gives an empty name when there is no scene context; the progression event is still sent, with an
// empty area.
std::string SceneAreaName() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? engine::EnumName(scene->activeArea) : std::string();
}

// Without a clock the time is 0, and the event is sent all the same.
float WorldTime() {
    TimeManager* clock = TimeManager::Instance();
    return clock ? clock->gameWorldTime : 0.0f;
}

/// The seconds spent in the area, from the profile's "stat_<area>_timeSpent"; 0 when it is missing.
float TimeSpentIn(const std::string& area) {
    // For an area named Port the key is "stat_Port_timeSpent". The name comes from the Area enum,
    // so renaming a value there makes this look up a different key.
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* spent = profile ? profile->GetAttributesAttributeDataByKey("stat_" + area + "_timeSpent") : nullptr;
    float seconds = 0;
    if (spent) engine::ParseFloat(spent->value, seconds);
    return seconds;
}

}  // namespace

// ---- progression

void ServicesManager::ProgressEvent(ProgressionStatus status, const std::string& areaId, float time) {
    // The cast drops the fraction: 59.9 s is sent as 59.
    analytics_->ProgressionEvent(status, areaId, kLevelProgression, static_cast<int>(time));
    // Only a completed area also goes to the attribution SDK, with the area name as the event
    // name; starts and failures stay in product analytics.
    if (status == ProgressionStatus::Complete) SendAttributionEvent(areaId, "COMPLETED");
}

// The argument is ignored: the area comes from the scene context and the time from the world
// clock.
void ServicesManager::LogLevelStartEvent(const std::string&) {
    ProgressEvent(ProgressionStatus::Start, SceneAreaName(), WorldTime());
}

void ServicesManager::LogLevelFinishEvent(bool isWin, const AttributeData&) {
    // Read once, so the area in the event and the area in the time key agree. The time is the
    // profile's figure for that area, not the world clock that the start event uses.
    std::string area = SceneAreaName();
    ProgressEvent(isWin ? ProgressionStatus::Complete : ProgressionStatus::Fail, area, TimeSpentIn(area));
}

// Calls the analytics SDK directly instead of going through ProgressEvent, so a lighthouse unlock
// sends no attribution event.
void ServicesManager::LogLighthouseUnlockEvent(const std::string& lightHouseId) {
    analytics_->ProgressionEvent(ProgressionStatus::Complete, lightHouseId, kLevelProgression,
                                 static_cast<int>(WorldTime()));
}

// ---- design

void ServicesManager::LogPlayerLevelDesignEvent(const std::string& location, int level) {
    analytics_->DesignEvent("PlayerLevel:Level_" + std::to_string(level) + ":" + location, WorldTime());
}

void ServicesManager::LogFirstGunWeaponSwitchEvent(const std::string& location) {
    analytics_->DesignEvent("GunWeaponSwitch:" + location, WorldTime());
}

void ServicesManager::LogRvInitiatedDesignEvent(const std::string&, const std::string&, int) {}

void ServicesManager::LogRvInitiatedDesignEventOnRvStartSuccess(const std::string& typeId, const std::string& location,
                                                                int level) {
    // Two events for one video, so it can be counted by place and by level separately: level 4
    // ends the second name in "Level_4" whatever the location. Neither carries a value.
    analytics_->DesignEvent("RV_Initiated:" + typeId + ":" + location);
    analytics_->DesignEvent("RV_Initiated:" + typeId + ":Level_" + std::to_string(level));
}

// ---- resources

void ServicesManager::LogKillEvent(int xpReward, int cashReward, const std::string& Id) {
    // A reward of 3 cash units goes out as 30, while xp is sent unscaled.
    analytics_->ResourceEvent(ResourceFlow::Source, "Cash", cashReward * kDisplayMultiplier, "Looting", Id);
    analytics_->ResourceEvent(ResourceFlow::Source, "Xp", xpReward, "Looting", Id);
}

void ServicesManager::LogLevelUpEvent(int cashReward, const std::string& Id, const std::string& itemType) {
    analytics_->ResourceEvent(ResourceFlow::Source, "Cash", cashReward * kDisplayMultiplier, itemType, Id);
    SendAttributionEvent(Id, "COMPLETED");
}

void ServicesManager::LogQuestCompleteEvent(int reward, const std::string& Id, const std::string& type) {
    analytics_->ResourceEvent(ResourceFlow::Source, type, reward, "Looting", Id);
}

void ServicesManager::LogMissionRvClaim(const std::string& type, int reward, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Source, type, reward, "RV", Id);
}

void ServicesManager::LogBossChestOpen(int reward, const std::string& Id, const std::string& type) {
    analytics_->ResourceEvent(ResourceFlow::Source, type, reward * kDisplayMultiplier, "Looting", Id);
}

void ServicesManager::LogCoinChestOpen(int reward, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Source, "Cash", reward, "RV", Id);
}

void ServicesManager::LogHomePOI(int reward, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Source, "Cash", reward, "RV", Id);
}

void ServicesManager::LogShopRvUpgrade(int cost, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Source, "Cash", cost, "RV", Id);
}

// Spending is marked by the Sink flow; the cost itself is passed on unchanged.
void ServicesManager::LogShopSinkUpgrade(int cost, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Sink, "Cash", cost, "Shop", Id);
}

void ServicesManager::LogCashPoiUnlock(int cost, const std::string& Id) {
    analytics_->ResourceEvent(ResourceFlow::Sink, "Cash", cost, "POIUnlock", Id);
}

// ---- attribution

void ServicesManager::SendAttributionEvent(const std::string& eventName, const std::string& eventValue) {
    // The pointer must be set before the first completed area or level-up, as both end up here.
    attribution_->SendEvent(eventName, eventValue);
}

}  // namespace ZEB
