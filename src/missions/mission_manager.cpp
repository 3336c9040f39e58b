#include "src/missions/mission_manager.h"

#include "engine/core/api.h"

void MissionManager::Reflect(engine::ClassBuilder<MissionManager>& c) { c.Field("missionCanvasGroup", &MissionManager::missionCanvasGroup).Method("Init", &MissionManager::Init); }
ENGINE_REGISTER(MissionManager, "MissionManager");

MissionManager* MissionManager::Instance() {
    static engine::Ref<MissionManager> cache;
    return engine::FindInstance(cache);
}

void MissionManager::Init() {}
