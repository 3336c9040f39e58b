/*
 * Keeps two kinds of progress: the active quests, advanced by game events, and the areas'
 * missions, advanced by outside calls. Quest events go through ReportProgress to
 * AddToQuestProgress, which finds the quest in `activeQuests`, changes it in UpdateGameQuest and
 * saves the list. RefreshQuests fills free slots from `csvQuests`, so the pool has to be read
 * before it runs, and it updates the window's rows and `activeQuests` side by side. On the area
 * side Init must come first: it loads `gameMissions` and links the area whose stored crime-rate
 * record CurrentAreaProgress returns.
 */
#include "src/missions/mission_manager.h"

#include <algorithm>

#include "engine/data/key_value_store.h"
#include "engine/tween/tween.h"
#include "engine/util/first_where.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/named_calls.h"
#include "src/game/scene_context.h"
#include "src/missions/mission_progress_bar.h"
#include "src/missions/mission_progress_slider.h"
#include "src/missions/quest_button.h"
#include "src/missions/quest_pool.h"
#include "src/missions/quest_window.h"
#include "src/npc/npc.h"
#include "src/poi/shop_item_database.h"
#include "src/save/data_manager.h"
#include "src/save/persistent_data_manager.h"
#include "src/save/player_profile.h"

using AddByKind = void (MissionManager::*)(QuestType, int);
using RefreshAll = void (MissionManager::*)();
using InitQuests = void (MissionManager::*)();

// The casts pick one overload for each overloaded name. `areaProgress` is a property rather than a
// field so that reads and writes reach the linked area's stored record when there is one.
void MissionManager::Reflect(engine::ClassBuilder<MissionManager>& c) {
    c.Field("qw", &MissionManager::qw)
        .Field("questCsvFileName", &MissionManager::questCsvFileName)
        .Field("maxActiveQuests", &MissionManager::maxActiveQuests)
        .Field("questButton", &MissionManager::questButton)
        .Field("activeQuests", &MissionManager::activeQuests)
        .Field("csvQuests", &MissionManager::csvQuests)
        .Field("eligible", &MissionManager::eligible)
        .Field("missionCanvasGroup", &MissionManager::missionCanvasGroup)
        .Field("bar", &MissionManager::bar)
        .Field("slider", &MissionManager::slider)
        .Property("areaProgress", &MissionManager::GetAreaProgress, &MissionManager::SetAreaProgress)
        .Field("gameMissions", &MissionManager::gameMissions)
        .Method("Init", static_cast<InitQuests>(&MissionManager::Init))
        .Method("InitDelayed", &MissionManager::InitDelayed)
        .Method("LoadActiveQuestData", &MissionManager::LoadActiveQuestData)
        .Method("SaveActiveQuestData", &MissionManager::SaveActiveQuestData)
        .Method("ShowQuestWindow", &MissionManager::ShowQuestWindow)
        .Method("RefreshMissions", static_cast<RefreshAll>(&MissionManager::RefreshMissions))
        .Method("QuickRefresh", &MissionManager::QuickRefresh)
        .Method("AddToQuestProgress", static_cast<AddByKind>(&MissionManager::AddToQuestProgress))
        .Method("LoadMissionData", &MissionManager::LoadMissionData)
        .Method("SaveMissionData", &MissionManager::SaveMissionData)
        .Method("AddToMissionProgress", &MissionManager::AddToMissionProgress)
        .Method("IsCROKayForTransition", &MissionManager::IsCROKayForTransition);
}
ENGINE_REGISTER(MissionManager, "MissionManager");

MissionManager* MissionManager::Instance() {
    static engine::Ref<MissionManager> cache;
    return engine::FindInstance(cache);
}

void MissionManager::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.npcHit.Subscribe(this, [this](NPC& npc, float damage) {
        if (npc.npcType == NPCType::Humanoid) ReportProgress(QuestType::Hit, 1);
        // The cast drops the fraction, so a hit of 12.9 adds 12 and one of 0.7 adds 0.
        ReportProgress(QuestType::Damage, static_cast<int>(damage));
    });
    events.npcKilled.Subscribe(this, [this](NPC& npc) {
        ReportProgress(npc.npcType == NPCType::Ship ? QuestType::ShipKill : QuestType::Kill, 1);
        if (npc.Boss) ReportProgress(QuestType::Boss, 1);
    });
    events.playerTravelled.Subscribe(this, [this](PlayerControllerType controller, int distance) {
        ReportProgress(controller == PlayerControllerType::Boat ? QuestType::ShipTravel : QuestType::Travel, distance);
    });
    events.upgradeBought.Subscribe(this, [this](const UpgradeItem&, const UpgradeLevel& bought, bool paidCash) {
        ReportProgress(QuestType::Upgrade, 1);
        // Purchases paid another way still count as an upgrade but add nothing to a spending
        // quest.
        if (paidCash) ReportProgress(QuestType::Spend, bought.cost);
    });
}

// Calls by registered name, so the string and the argument order must match the (QuestType, int)
// overload named in Reflect; the type travels as its enum name.
void MissionManager::ReportProgress(QuestType type, int amount) {
    CallIfRegistered(*this, "AddToQuestProgress", {engine::Value(engine::EnumName(type)), engine::Value(amount)});
}

void MissionManager::OnStart() { csvQuests = ReadQuestPool(questCsvFileName); }

// ---- quests: loading and saving

std::string MissionManager::QuestKey() const {
    const PlayerProfile* profile = PlayerProfile::Instance();
    return profile ? profile->missionKey : PlayerProfile::kDefaultMissionKey;
}

void MissionManager::Init() { InitDelayed(); }

void MissionManager::InitDelayed() {
    if (!questButton) questButton = engine::FindObjectOfType<QuestButton>();
    LoadActiveQuestData();
}

void MissionManager::LoadActiveQuestData() {
    const std::string key = QuestKey();
    std::optional<std::vector<GameQuestData>> saved;
    if (engine::Store().HasKey(key)) saved = DataManager::LoadData<std::vector<GameQuestData>>(key);
    if (!saved) {
        engine::log::Info("No active quests found. Creating some...");
        StartCoroutine(RefreshQuests(QuestType::Any));
        return;
    }
    activeQuests = std::move(*saved);
    engine::log::Info("Active quests found. Loading...");
    if (qw) qw->UpdateData(activeQuests);
    engine::tween::DelayedCall(kQuickRefreshDelay, [this] { QuickRefresh(); }).SetTarget(*this);
    if (HasEmptySlot()) StartCoroutine(RefreshQuests(QuestType::Any));
}

void MissionManager::SaveActiveQuestData() { DataManager::SaveData(activeQuests, QuestKey()); }

// ---- quests: the window and the refresh

void MissionManager::ShowQuestWindow() {
    if (qw) qw->Init(activeQuests);
}

void MissionManager::RefreshMissions() { RefreshMissions(QuestType::Any, 1, -1, nullptr); }

void MissionManager::RefreshMissions(QuestType type, int, int, QuestItemView*) { StartCoroutine(RefreshQuests(type)); }

// Claimed quests still in the list count too, so a slot's next quest is of another kind than the
// one just claimed.
bool MissionManager::HoldsKind(QuestType type) const {
    return std::any_of(activeQuests.begin(), activeQuests.end(), [type](const GameQuestData& q) { return q.Type == type; });
}

// With `maxActiveQuests` at 3, two entries give true, and so do three of which one is claimed.
bool MissionManager::HasEmptySlot() const {
    return static_cast<int>(activeQuests.size()) < maxActiveQuests ||
           std::any_of(activeQuests.begin(), activeQuests.end(), [](const GameQuestData& q) { return q.isClaimed; });
}

// Fills free rows with random quests that the player's level allows, each of a kind not yet held.
// It runs over several frames, pausing after each draw, so other methods can change the shared
// lists in between. A type other than Any only saves.
engine::Coroutine MissionManager::RefreshQuests(QuestType type) {
    co_await engine::WaitForEndOfFrame{};
    if (type != QuestType::Any) {
        SaveActiveQuestData();
        co_return;
    }
    const PlayerProfile* profile = PlayerProfile::Instance();
    const int level = profile ? profile->player.playerLevel : 1;
    eligible.clear();
    // Pool records are copied fresh: a quest drawn again starts from nothing.
    for (const GameQuestData& q : csvQuests)
        if (IsEligibleAtLevel(q, level) && !HoldsKind(q.Type)) eligible.push_back(q);
    engine::log::Info("Eligible quests: ", eligible.size());
    co_await engine::WaitForSecondsRealtime{kRefreshStep};

    // The max keeps a negative count from turning into a huge unsigned one.
    for (size_t n = 0; n < static_cast<size_t>(std::max(maxActiveQuests, 0)); ++n) {
        // Fetched again each round, since frames pass during the waits and the window may be gone
        // by then.
        QuestWindow* window = qw.get();
        if (!window || n >= window->questPanels.size()) break;
        QuestItemView* row = window->questPanels[n].get();
        if (!row || !row->questData.IsEmptySlot() || eligible.empty()) continue;
        // A copy, because the erase below removes the entry in `eligible` that it came from.
        const GameQuestData drawn = eligible[engine::GlobalRandom().Range(0, static_cast<int>(eligible.size()))];
        engine::log::Info("New quest: ", drawn.Desc);
        row->Init(drawn);
        // The slot's own entry (a claimed quest) makes way; a new slot is added.
        if (n < activeQuests.size())
            activeQuests[n] = drawn;
        else
            activeQuests.push_back(drawn);
        co_await engine::WaitForSecondsRealtime{kRefreshStep};
        // If two Kill quests and a Travel quest are left and a Kill is drawn, only Travel remains,
        // so lookups by type have a single quest to find.
        std::erase_if(eligible, [&](const GameQuestData& q) { return q.Type == drawn.Type; });
        co_await engine::WaitForSecondsRealtime{kRefreshStep};
        co_await engine::WaitForSecondsRealtime{kRefreshStep};
    }
    SaveActiveQuestData();
}

void MissionManager::QuickRefresh() {
    engine::log::Info("Active quests: ", activeQuests.size());
    if (HasCompletedQuest() && questButton) questButton->OnCompletedTask();
}

bool MissionManager::HasCompletedQuest() const {
    return std::any_of(activeQuests.begin(), activeQuests.end(),
                       [](const GameQuestData& q) { return q.isCompleted && !q.isClaimed; });
}

// The claimed entry stays in its slot until RefreshQuests overwrites it; this method draws no
// replacement.
void MissionManager::MarkClaimed(const std::string& questId) {
    for (GameQuestData& q : activeQuests)
        if (q.Id == questId && !q.isClaimed) {
            q.isClaimed = true;
            break;
        }
    SaveActiveQuestData();
}

// ---- quests: progress

void MissionManager::AddToQuestProgress(QuestType qt, int progValue) {
    UpdateGameQuest(GetGameQuestByType(qt), progValue);
    SaveActiveQuestData();
}

void MissionManager::AddToQuestProgress(const std::string& questId, int progValue) {
    UpdateGameQuest(GetGameQuestById(questId), progValue);
    SaveActiveQuestData();
}

// With Boss, progress counts only if the quest for that target is a boss quest set in the current
// area. With Any the area is not checked, and with other types nothing is added.
void MissionManager::AddToQuestProgress(const std::string& targetId, int progValue, QuestType qType) {
    GameQuestData* quest = GetGameQuestByNpcTarget(targetId);
    const SceneContext* scene = SceneContext::Instance();
    const bool bossHere = quest && quest->Type == QuestType::Boss && scene && quest->TargetArea == scene->activeArea;
    if ((qType == QuestType::Boss && bossHere) || qType == QuestType::Any) UpdateGameQuest(quest, progValue);
    SaveActiveQuestData();
}

// The bool has no effect on the result; it tells this overload from the one taking a quest id.
void MissionManager::AddToQuestProgress(const std::string& attributeType, int progValue, bool) {
    UpdateGameQuest(GetGameQuestByAttribute(attributeType), progValue);
    SaveActiveQuestData();
}

// Progress ends up between 0 and `Target`: 8 of 10 plus 5 gives 10 and completes the quest, 3
// minus 5 gives 0. `isCompleted` is not taken back if a later negative amount lowers the progress.
// A claimed quest is left alone, so further events cannot change it while its slot waits.
void MissionManager::UpdateGameQuest(GameQuestData* gqd, int progressAdded) {
    if (!gqd || gqd->isClaimed) return;
    gqd->Progress += progressAdded;
    if (gqd->Progress >= gqd->Target) {
        gqd->Progress = gqd->Target;
        gqd->isCompleted = true;
        if (questButton) questButton->OnCompletedTask();
    }
    gqd->Progress = std::max(gqd->Progress, 0);
}

// The pointer leads into `activeQuests`, so it is good only until the list is next replaced or
// grown by a draw; the same holds for the lookups below.
GameQuestData* MissionManager::GetGameQuestById(std::string_view qId) {
    return engine::FirstWhere(activeQuests, [&](const GameQuestData& q) { return q.Id == qId; });
}

GameQuestData* MissionManager::GetGameQuestByNpcTarget(std::string_view qTarget) {
    return engine::FirstWhere(activeQuests, [&](const GameQuestData& q) { return q.NpcId && *q.NpcId == qTarget; });
}

GameQuestData* MissionManager::GetGameQuestByAttribute(std::string_view qAttr) {
    return engine::FirstWhere(activeQuests, [&](const GameQuestData& q) { return q.AttributeId && *q.AttributeId == qAttr; });
}

// Gives the first match even if it is claimed, in which case progress is dropped until the slot is
// refilled.
GameQuestData* MissionManager::GetGameQuestByType(QuestType qType) {
    return engine::FirstWhere(activeQuests, [&](const GameQuestData& q) { return q.Type == qType; });
}

// ---- area missions

std::string MissionManager::MissionKey(const std::string& areaId) const { return QuestKey() + "_" + areaId; }

// An empty `areaId` stands for the scene's active area, or Area1 when there is no scene context.
// The area is linked even if it turns out to have no missions.
void MissionManager::Init(const std::string& areaId) {
    const SceneContext* scene = SceneContext::Instance();
    const std::string area = !areaId.empty() ? areaId : engine::EnumName(scene ? scene->activeArea : Area::Area1);
    LoadMissionData(area);
    linkedArea_ = area;
    if (!bar) bar = engine::FindObjectOfType<MissionProgressBar>();
    if (!slider) slider = engine::FindObjectOfType<MissionProgressSlider>();
    engine::tween::DelayedCall(kAreaShowDelay, [this, area] { ShowArea(area); }).SetTarget(*this);
}

void MissionManager::ShowArea(const std::string& areaId) {
    if (std::vector<GameMissionData>* missions = GetMissionsForArea(areaId)) {
        for (const GameMissionData& m : *missions) engine::log::Info("Mission ", areaId, ": ", m.missionId);
        if (bar) {
            bar->Init(*missions);
            engine::tween::DelayedCall(kAreaShowDelay, [this, areaId] {
                // Looked up again instead of reusing `missions`: a load during the delay would
                // replace the list and leave the old pointer dangling.
                std::vector<GameMissionData>* now = GetMissionsForArea(areaId);
                if (bar && now) bar->Refresh(*now);
            }).SetTarget(*this);
        }
    }
    // Outside the block above, so the slider shows the crime rate even for an area without
    // missions.
    if (slider) slider->Init(CurrentAreaProgress(), true);
}

// Loading replaces the whole list, not just this area's entry. With nothing saved, the list as it
// stands becomes the first save under the area's key.
void MissionManager::LoadMissionData(const std::string& areaId) {
    const std::string key = MissionKey(areaId);
    std::optional<std::vector<AreaMissionData>> saved;
    if (engine::Store().HasKey(key)) saved = DataManager::LoadData<std::vector<AreaMissionData>>(key);
    if (saved)
        gameMissions = std::move(*saved);
    else
        SaveMissionData(areaId);
}

void MissionManager::SaveMissionData(const std::string& areaId) { DataManager::SaveData(gameMissions, MissionKey(areaId)); }

void MissionManager::AddToMissionProgress(const std::string& areaId, const std::string& missionId, int progValue) {
    UpdateGameMission(areaId, missionId, progValue);
    std::vector<GameMissionData>* missions = GetMissionsForArea(areaId);
    if (bar && missions) bar->Refresh(*missions);
    SaveMissionData(areaId);
}

void MissionManager::UpdateGameMission(const std::string& areaId, const std::string& missionId, int progressAdded) {
    GameMissionData* mission = GetGameMission(areaId, missionId);
    if (!mission) {
        engine::log::Warning("MissionManager: area \"", areaId, "\" has no mission \"", missionId, "\"");
        return;
    }
    // 4 of 5 plus 3 gives 5. A full mission stays full even for a negative amount, and a count
    // below 0 is reset to 0 without adding. The clamp is reached only with c from 0 to m - 1, so
    // its bounds are in order.
    int& c = mission->currentProgress;
    const int m = mission->maxProgress;
    if (c >= m)
        c = m;
    else if (c < 0)
        c = 0;
    else
        c = std::clamp(c + progressAdded, 0, m);
}

std::vector<GameMissionData>* MissionManager::GetMissionsForArea(std::string_view areaId) {
    AreaMissionData* area = engine::FirstWhere(gameMissions, [&](const AreaMissionData& a) { return a.areaId == areaId; });
    return area ? &area->missionData : nullptr;
}

GameMissionData* MissionManager::GetGameMission(std::string_view areaId, std::string_view missionId) {
    std::vector<GameMissionData>* missions = GetMissionsForArea(areaId);
    return missions ? engine::FirstWhere(*missions, [&](const GameMissionData& m) { return m.missionId == missionId; })
                    : nullptr;
}

bool MissionManager::IsCROKayForTransition() { return CurrentAreaProgress().IsClearedForTransition(); }

AreaProgress* MissionManager::LinkedAreaProgress() const {
    if (linkedArea_.empty()) return nullptr;
    PersistentDataManager* store = PersistentDataManager::Instance();
    return store ? store->GetProgressForArea(linkedArea_) : nullptr;
}

// Returns a reference into the store when it can, so changes made through it reach the stored
// record; otherwise they land in this component's own `areaProgress_`.
AreaProgress& MissionManager::CurrentAreaProgress() {
    AreaProgress* linked = LinkedAreaProgress();
    return linked ? *linked : areaProgress_;
}

AreaProgress MissionManager::GetAreaProgress() const {
    const AreaProgress* linked = LinkedAreaProgress();
    return linked ? *linked : areaProgress_;
}

// Overwrites the record in memory only; saving it is a separate step, as CrimeRateFeeder does with
// SaveProgressData.
void MissionManager::SetAreaProgress(AreaProgress ap) { CurrentAreaProgress() = std::move(ap); }
