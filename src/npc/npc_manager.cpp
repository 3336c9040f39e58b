#include "src/npc/npc_manager.h"

#include "engine/core/api.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc.h"
#include "src/player/player_controller_base.h"
#include "src/ui/canvas_manager.h"

void NPCManager::Reflect(engine::ClassBuilder<NPCManager>& c) {
    c.Field("npcAreas", &NPCManager::npcAreas)
        .Field("npcPrefab", &NPCManager::npcPrefab)
        .Field("activeNPCs", &NPCManager::activeNPCs)
        .Field("spawnPoints", &NPCManager::spawnPoints)
        .Field("spawnParent", &NPCManager::spawnParent)
        .Field("maxNonAggressiveNPCActive", &NPCManager::maxNonAggressiveNPCActive)
        .Field("killedNPCCount", &NPCManager::killedNPCCount)
        .Field("npcAllyRanged", &NPCManager::npcAllyRanged)
        .Field("npcAllyMelee", &NPCManager::npcAllyMelee)
        .Field("spawnCooldown", &NPCManager::spawnCooldown)
        .Method("Init", &NPCManager::Init)
        .Method("RemoveAllNPCs", &NPCManager::RemoveAllNPCs)
        .Method("RemoveAllCriminalNPCs", &NPCManager::RemoveAllCriminalNPCs)
        .Method("ResetSpawn", &NPCManager::ResetSpawn)
        .Method("SpawnAllyNPCMelee", &NPCManager::SpawnAllyNPCMelee)
        .Method("SpawnAllyNPCRanged", &NPCManager::SpawnAllyNPCRanged);
}
ENGINE_REGISTER(NPCManager, "NPCManager");

NPCManager* NPCManager::Instance() {
    static engine::Ref<NPCManager> cache;
    return engine::FindInstance(cache);
}

void NPCManager::Init() {
    npcAreas.clear();
    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) npcAreas.emplace_back(area);
    for (const engine::Ref<NpcArea>& area : npcAreas) area->Init();
}

NPC* NPCManager::SpawnEnemyNPCSpawnData(NpcArea&, engine::Transform&, const SpawnDataNPC&) { return nullptr; }

void NPCManager::DespawnNPC(engine::Ref<NPCBase>, float) { ++killedNPCCount; }

void NPCManager::RemoveNpcNow(engine::Ref<NPCBase>) {}

void NPCManager::RemoveAllNPCs() {
    for (const engine::Ref<NPCBase>& npc : std::vector<engine::Ref<NPCBase>>(activeNPCs)) DespawnNPC(npc, kBulkRemovalDelay);
}

void NPCManager::RemoveAllCriminalNPCs() {}

void NPCManager::ResetSpawn() { spawnCooldown = false; }
void NPCManager::SpawnAllyNPCMelee() { SpawnAlly(npcAllyMelee); }
void NPCManager::SpawnAllyNPCRanged() { SpawnAlly(npcAllyRanged); }

void NPCManager::SpawnAlly(const engine::TemplateRef& ally) {
    if (spawnCooldown) return;
    spawnCooldown = true;
    Invoke("ResetSpawn", kAllySpawnCooldown);
    ZEBGameManager* gm = ZEBGameManager::Instance();
    PlayerControllerBase* player = gm ? gm->pcBase.get() : nullptr;
    engine::Vec3 at = player ? player->transform().position() : engine::Vec3{};
    if (engine::SceneObject* spawned = engine::Instantiate(ally, at, engine::Quat::Identity()))
        spawned->SetName("Ally NPC");
    else
        engine::log::Error("NPCManager: no ally template \"", ally.name, "\"");
    if (CanvasManager* canvas = CanvasManager::Instance())
        canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kGameView), false, false, nullptr);
    engine::Time::SetTimeScale(gm ? gm->globalTimescale : 1.0f);
}

const NPCLevel* NPCManager::FindLevel(int) const { return nullptr; }
