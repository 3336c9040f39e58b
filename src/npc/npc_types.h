// What every NPC shares as data: its behaviour state, its kind and attack kind, and the two records scene
// data fills in: an area's spawn entries and the NPC manager's level table rows.
#pragma once

#include <string>

#include "engine/core/registry.h"
#include "src/game/shared_types.h"

enum class NPCState { NonAgressive = 0, Chasing = 1, IsAttacking = 2 };

enum class NPCType { Humanoid = 0, Ship = 1 };

enum class NPCAttackType { Melee = 0, Ranged = 1 };

/// One entry of an area's spawn list: what to spawn and how many.
struct SpawnDataNPC {
    std::string charId = "npcLevel";  ///< look id; ordinary criminals get the level number appended
    int npcLevel = 0;                 ///< row of the level table
    int npcCount = 0;
    bool isBoss = false;
    NPCAttackType attackType = NPCAttackType::Melee;
    NPCType npcType = NPCType::Humanoid;
    NpcTeam npcteam = NpcTeam::Red;  ///< not applied: the template sets the side

    static void Reflect(engine::RecordBuilder<SpawnDataNPC>& r);
};

/// One row of the level table: an NPC's strength and the reward for killing it.
struct NPCLevel {
    int level = 0;
    float npcHealthAtThisLevel = 0;
    float npcDamageAtThisLevel = 0;
    int xpToGiveOnKilled = 0;
    int cashToGiveOnKilled = 0;

    static void Reflect(engine::RecordBuilder<NPCLevel>& r);
};
