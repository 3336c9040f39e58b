// MissionManager: the scene's quests and its area's missions.
//
// Quests. The player holds up to maxActiveQuests quests (activeQuests, in slot order; the quest window's rows
// are the slots), drawn from the CSV pool (quest_pool.h) that is read when the manager first becomes active.
// Init(), from the game's start, loads the saved list (under the profile's missionKey, "missionData") or draws
// a fresh set. RefreshQuests fills every empty row with a quest the player's level allows, of a kind no slot
// holds, on real-time waits (it runs while the open window pauses the game). What gameplay announces
// (GameEvents) adds progress to the first active quest of its kind: criminals hit (Hit), their damage (Damage),
// kills (Kill, ShipKill, and Boss for a boss), travel on foot and by ship, upgrades bought (Upgrade) and the
// money paid for them (Spend). Every change saves the list; a completed quest raises the quest button's alert.
// A claimed quest stays listed, marked isClaimed (it takes no progress and raises no alert), until its slot is
// refilled, so the refill avoids its kind too; a claim that a restart cut short is refilled at the next start.
//
// Area missions. Init(areaId), from the scene's CrimeRateFeeder, loads the mission list of every area (saved
// whole under "<missionKey>_<areaId>") and links the area's crime-rate record of the save store
// (PersistentDataManager): from then on CurrentAreaProgress() is that record itself, which the feeder
// advances and the harbour reads; before, it is the scene's own areaProgress. The segmented mission bar and
// the crime-rate slider show them; they are in land HUDs only, so when unset they are looked for at Init(areaId).
//
// Pointers returned by the lookups are valid until their list next changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "src/missions/area_mission_data.h"
#include "src/missions/game_quest_data.h"
#include "src/save/area_progress.h"

class MissionProgressBar;
class MissionProgressSlider;
class QuestButton;
class QuestItemView;
class QuestWindow;

class MissionManager : public engine::Component {
public:
    static constexpr float kQuickRefreshDelay = 0.1f;  ///< s of real time after loading saved quests
    static constexpr float kRefreshStep = 0.05f;       ///< s of real time between the refresh's steps
    static constexpr float kAreaShowDelay = 0.05f;     ///< s of real time before the mission HUD shows the area

    static void Reflect(engine::ClassBuilder<MissionManager>& c);
    static MissionManager* Instance();

    // ---- quests
    engine::Ref<QuestWindow> qw;
    std::string questCsvFileName = "questCsv";
    int maxActiveQuests = 3;
    engine::Ref<QuestButton> questButton;  ///< found at Init() when not set
    std::vector<GameQuestData> activeQuests;
    std::vector<GameQuestData> csvQuests;  ///< the pool, in file order
    std::vector<GameQuestData> eligible;   ///< what the running refresh may still draw

    // ---- area missions
    engine::Ref<engine::CanvasGroup> missionCanvasGroup;  ///< shown with the game view only
    engine::Ref<MissionProgressBar> bar;
    engine::Ref<MissionProgressSlider> slider;
    std::vector<AreaMissionData> gameMissions;  ///< every area's missions; the saved list replaces them

    void OnCreate() override;
    void OnStart() override;

    void Init();
    void InitDelayed();
    void LoadActiveQuestData();
    void SaveActiveQuestData();
    /// Opens the quest window on the active quests (the HUD's quests button).
    void ShowQuestWindow();
    void RefreshMissions();
    /// Fills the empty rows. The level, area and row are the caller's context: the refresh reads the player's
    /// level itself and fills every empty row.
    void RefreshMissions(QuestType type, int playerLevel, int areaInt, QuestItemView* qwCallback);
    /// Raises the quest button's alert when an active quest is completed.
    void QuickRefresh();

    /// Progress for the first active quest of kind `qt`: what the game's events use.
    void AddToQuestProgress(QuestType qt, int progValue);
    void AddToQuestProgress(const std::string& questId, int progValue);
    /// With Boss: the Boss quest aimed at NPC `targetId` in the active area; with Any: the quest aimed at it.
    void AddToQuestProgress(const std::string& targetId, int progValue, QuestType qType);
    void AddToQuestProgress(const std::string& attributeType, int progValue, bool isAttribute);
    /// Adds, caps at the target (completing the quest and raising the alert) and floors at 0; nothing for a
    /// missing or claimed quest.
    void UpdateGameQuest(GameQuestData* gqd, int progressAdded);
    GameQuestData* GetGameQuestById(std::string_view qId);
    GameQuestData* GetGameQuestByNpcTarget(std::string_view qTarget);
    GameQuestData* GetGameQuestByAttribute(std::string_view qAttr);
    GameQuestData* GetGameQuestByType(QuestType qType);
    /// A row paid the quest `questId`: its record is marked claimed and saved.
    void MarkClaimed(const std::string& questId);
    /// An active quest is completed and not yet claimed.
    bool HasCompletedQuest() const;

    // ---- area missions
    /// The area's missions and crime rate; an empty id means the active area's name ("Area1").
    void Init(const std::string& areaId);
    void LoadMissionData(const std::string& areaId);
    void SaveMissionData(const std::string& areaId);
    /// UpdateGameMission, the bar refreshed, the list saved.
    void AddToMissionProgress(const std::string& areaId, const std::string& missionId, int progValue);
    void UpdateGameMission(const std::string& areaId, const std::string& missionId, int progressAdded);
    std::vector<GameMissionData>* GetMissionsForArea(std::string_view areaId);
    GameMissionData* GetGameMission(std::string_view areaId, std::string_view missionId);
    /// The area's crime rate allows leaving it by boat (AreaProgress::IsClearedForTransition).
    bool IsCROKayForTransition();
    /// The area's crime-rate record: the save store's once Init(areaId) linked it, else the scene's own.
    AreaProgress& CurrentAreaProgress();

private:
    /// An announcement's progress, through the registered AddToQuestProgress: the kind form, or the form a
    /// class derived from this one registers under that name.
    void ReportProgress(QuestType type, int amount);
    engine::Coroutine RefreshQuests(QuestType type);
    bool HoldsKind(QuestType type) const;
    /// Whether a row waits for a quest: the list is short, or a quest was claimed.
    bool HasEmptySlot() const;
    void ShowArea(const std::string& areaId);
    std::string QuestKey() const;
    std::string MissionKey(const std::string& areaId) const;
    AreaProgress* LinkedAreaProgress() const;
    AreaProgress GetAreaProgress() const;
    void SetAreaProgress(AreaProgress ap);

    AreaProgress areaProgress_;  ///< "areaProgress" in data: the scene's record
    std::string linkedArea_;     ///< set by Init(areaId)
};
