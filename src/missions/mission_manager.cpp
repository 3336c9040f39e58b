#include "src/missions/mission_manager.h"

#include "engine/world/api.h"
#include "src/game/named_calls.h"

void MissionManager::Reflect(engine::ClassBuilder<MissionManager>& c) { c.Field("missionCanvasGroup", &MissionManager::missionCanvasGroup).Method("Init", &MissionManager::Init); }
ENGINE_REGISTER(MissionManager, "MissionManager");

MissionManager* MissionManager::Instance() {
    static engine::Ref<MissionManager> cache;
    return engine::FindInstance(cache);
}

void MissionManager::ReportProgress(QuestType type, int amount) {
    MissionManager* missions = Instance();
    if (!missions) return;
    CallIfRegistered(*missions, "AddToQuestProgress", {engine::Value(engine::EnumName(type)), engine::Value(amount)});
}

void MissionManager::Init() {}
