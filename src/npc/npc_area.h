// NPC areas as the game manager reaches them when the player dies: both area triggers' player flags, the
// living members and the centre. Spawning and respawning come with the NPC areas' own work.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class NPC;

class NpcAreaTrigger : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NpcAreaTrigger>& c);

    bool isPlayerInTrigger = false;
};

class NpcArea : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NpcArea>& c);

    std::vector<engine::Ref<NPC>> activeNpcs;  ///< the living members of the group
    engine::Ref<engine::Transform> center;
    engine::Ref<NpcAreaTrigger> blue;   ///< inner trigger
    engine::Ref<NpcAreaTrigger> green;  ///< outer trigger
};

class NPCManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NPCManager>& c);
    static NPCManager* Instance();

    /// Finds the areas and spawns their groups; filled in with the NPC areas' own work.
    void Init();
};
