/*
 * Gives the NPC enums and the two data records their names for reflection, so data can refer to
 * states, kinds and fields by text.
 */
#include "src/npc/npc_types.h"

// Each pair repeats a value from the header's enum, so both must change together: "Chasing" stands
// for 1 in both places. The spelling "NonAgressive" is part of the data format.
ENGINE_ENUM(NPCState, {{"NonAgressive", 0}, {"Chasing", 1}, {"IsAttacking", 2}});
ENGINE_ENUM(NPCType, {{"Humanoid", 0}, {"Ship", 1}});
ENGINE_ENUM(NPCAttackType, {{"Melee", 0}, {"Ranged", 1}});

void SpawnDataNPC::Reflect(engine::RecordBuilder<SpawnDataNPC>& r) {
    r.Field("charId", &SpawnDataNPC::charId)
        .Field("npcLevel", &SpawnDataNPC::npcLevel)
        .Field("npcCount", &SpawnDataNPC::npcCount)
        .Field("isBoss", &SpawnDataNPC::isBoss)
        .Field("attackType", &SpawnDataNPC::attackType)
        .Field("npcType", &SpawnDataNPC::npcType)
        .Field("npcteam", &SpawnDataNPC::npcteam);
}

void NPCLevel::Reflect(engine::RecordBuilder<NPCLevel>& r) {
    r.Field("level", &NPCLevel::level)
        .Field("npcHealthAtThisLevel", &NPCLevel::npcHealthAtThisLevel)
        .Field("npcDamageAtThisLevel", &NPCLevel::npcDamageAtThisLevel)
        .Field("xpToGiveOnKilled", &NPCLevel::xpToGiveOnKilled)
        .Field("cashToGiveOnKilled", &NPCLevel::cashToGiveOnKilled);
}
