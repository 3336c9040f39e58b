// Placed NPCs: the guards and thugs a scene places itself and lists in the NPC manager's activeNPCs. They
// belong to no area, so nothing spawns them: each carries its own spawn data (PlacedNpcSpawnData on its
// object), and PlacedNpcInitializer, beside the manager, calls each listed NPC's Init with it at start. The
// manager's own start is untouched. A listed NPC without spawn data is logged and stays as the scene put it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/npc/npc_types.h"

class PlacedNpcSpawnData : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlacedNpcSpawnData>& c);

    SpawnDataNPC spawnData;
};

class PlacedNpcInitializer : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlacedNpcInitializer>& c);

    void OnStart() override;
};
