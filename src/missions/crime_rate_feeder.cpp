/*
 * Turns gameplay events into mission progress and mission progress into a crime-rate figure. Each
 * subscribed event calls Feed, which makes sure Begin has picked the scene's area, has the mission
 * manager add one step, and then lets UpdateCrimeRate recompute and store the area's record. They
 * share `areaId_`, which stays empty until Begin succeeds.
 */
#include "src/missions/crime_rate_feeder.h"

#include "engine/tween/tween.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/missions/mission_manager.h"
#include "src/missions/mission_progress_slider.h"
#include "src/npc/npc.h"
#include "src/save/persistent_data_manager.h"

void CrimeRateFeeder::Reflect(engine::ClassBuilder<CrimeRateFeeder>& c) { c.Method("Feed", &CrimeRateFeeder::Feed); }
ENGINE_REGISTER(CrimeRateFeeder, "CrimeRateFeeder");

void CrimeRateFeeder::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.npcKilled.Subscribe(this, [this](NPC& npc) {
        if (npc.npcType == NPCType::Humanoid) Feed(kCatchCriminals);
    });
    events.badgeExchanged.Subscribe(this, [this] { Feed(kJailBadges); });
    events.upgradeBought.Subscribe(this, [this](const UpgradeItem&, const UpgradeLevel&, bool) { Feed(kBuyUpgrades); });
    events.poiUnlockedByDeposits.Subscribe(this, [this](PoiBase&) { Feed(kUnlockBuildings); });
}

void CrimeRateFeeder::OnStart() {
    engine::tween::DelayedCall(kInitDelay, [this] { Begin(); }).SetTarget(*this);
}

void CrimeRateFeeder::Begin() {
    // A filled `areaId_` marks the start as done; when the manager or scene context is absent it
    // stays empty, and the next Feed tries again.
    if (!areaId_.empty()) return;
    MissionManager* missions = MissionManager::Instance();
    const SceneContext* scene = SceneContext::Instance();
    if (!missions || !scene) return;
    areaId_ = engine::EnumName(scene->activeArea);
    missions->Init(areaId_);
}

void CrimeRateFeeder::Feed(const std::string& missionId) {
    Begin();
    MissionManager* missions = MissionManager::Instance();
    if (!missions || areaId_.empty() || !missions->GetGameMission(areaId_, missionId)) return;
    missions->AddToMissionProgress(areaId_, missionId, 1);
    UpdateCrimeRate();
}

void CrimeRateFeeder::UpdateCrimeRate() {
    MissionManager* missions = MissionManager::Instance();
    const std::vector<GameMissionData>* list = missions ? missions->GetMissionsForArea(areaId_) : nullptr;
    if (!list) return;
    int done = 0, needed = 0;
    for (const GameMissionData& m : *list) {
        done += m.currentProgress;
        needed += m.maxProgress;
    }
    // With no progress needed there is no share to compute, and the division below would be by
    // zero.
    if (needed <= 0) return;
    AreaProgress& ap = missions->CurrentAreaProgress();
    // Starting at 20 with a maximum of 100, 3 steps of 8 give 20 + 80 x 3 / 8 = 50.
    ap.currentProgress = ap.startingProgress + (ap.maxProgress - ap.startingProgress) * static_cast<float>(done) /
                                                   static_cast<float>(needed);
    if (PersistentDataManager* store = PersistentDataManager::Instance()) store->SaveProgressData(ap);
    if (missions->slider) missions->slider->Init(ap, false);
}
