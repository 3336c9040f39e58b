/*
 * Starts the NPCs that a scene places by hand: OnStart walks the manager's activeNPCs and passes
 * each one the spawn data found on or above its object. Without a manager it does nothing.
 */
#include "src/npc/placed_npc_initializer.h"

#include "engine/util/log.h"
#include "src/npc/npc_base.h"
#include "src/npc/npc_manager.h"

void PlacedNpcSpawnData::Reflect(engine::ClassBuilder<PlacedNpcSpawnData>& c) {
    c.Field("spawnData", &PlacedNpcSpawnData::spawnData);
}
ENGINE_REGISTER(PlacedNpcSpawnData, "PlacedNpcSpawnData");

void PlacedNpcInitializer::Reflect(engine::ClassBuilder<PlacedNpcInitializer>&) {}
ENGINE_REGISTER(PlacedNpcInitializer, "PlacedNpcInitializer");

void PlacedNpcInitializer::OnStart() {
    NPCManager* manager = NPCManager::Instance();
    if (!manager) return;
    // Iterates over a copy, so an Init that alters activeNPCs cannot break the loop. Empty handles
    // are skipped.
    for (const engine::Ref<NPCBase>& npc : std::vector<engine::Ref<NPCBase>>(manager->activeNPCs)) {
        if (!npc) continue;
        if (auto* placed = npc->object().GetComponentInParent<PlacedNpcSpawnData>())
            npc->Init(placed->spawnData);
        else
            engine::log::Warning(npc->object().Path(), ": listed in NPCManager.activeNPCs without PlacedNpcSpawnData");
    }
}
