#include "src/missions/mission_manager.h"

#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/named_calls.h"
#include "src/npc/npc.h"
#include "src/poi/shop_item_database.h"

void MissionManager::Reflect(engine::ClassBuilder<MissionManager>& c) {
    c.Field("missionCanvasGroup", &MissionManager::missionCanvasGroup).Method("Init", &MissionManager::Init);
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
        ReportProgress(QuestType::Damage, static_cast<int>(damage));
    });
    events.npcKilled.Subscribe(this, [this](NPC& npc) {
        ReportProgress(npc.npcType == NPCType::Ship ? QuestType::ShipKill : QuestType::Kill, 1);
    });
    events.playerTravelled.Subscribe(this, [this](PlayerControllerType controller, int distance) {
        ReportProgress(controller == PlayerControllerType::Boat ? QuestType::ShipTravel : QuestType::Travel, distance);
    });
    events.upgradeBought.Subscribe(this, [this](const UpgradeItem&, const UpgradeLevel& bought, bool paidCash) {
        ReportProgress(QuestType::Upgrade, 1);
        if (paidCash) ReportProgress(QuestType::Spend, bought.cost);
    });
}

void MissionManager::ReportProgress(QuestType type, int amount) {
    CallIfRegistered(*this, "AddToQuestProgress", {engine::Value(engine::EnumName(type)), engine::Value(amount)});
}

void MissionManager::Init() {}
