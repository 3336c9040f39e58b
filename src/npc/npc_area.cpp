#include "src/npc/npc_area.h"

#include "engine/core/api.h"
#include "src/npc/npc.h"

void NpcAreaTrigger::Reflect(engine::ClassBuilder<NpcAreaTrigger>& c) {
    c.Field("isPlayerInTrigger", &NpcAreaTrigger::isPlayerInTrigger);
}
ENGINE_REGISTER(NpcAreaTrigger, "NpcAreaTrigger");

void NpcArea::Reflect(engine::ClassBuilder<NpcArea>& c) {
    c.Field("activeNpcs", &NpcArea::activeNpcs)
        .Field("center", &NpcArea::center)
        .Field("blue", &NpcArea::blue)
        .Field("green", &NpcArea::green);
}
ENGINE_REGISTER(NpcArea, "NpcArea");

void NPCManager::Reflect(engine::ClassBuilder<NPCManager>& c) { c.Method("Init", &NPCManager::Init); }
ENGINE_REGISTER(NPCManager, "NPCManager");

NPCManager* NPCManager::Instance() {
    static engine::Ref<NPCManager> cache;
    return engine::FindInstance(cache);
}

void NPCManager::Init() {}
