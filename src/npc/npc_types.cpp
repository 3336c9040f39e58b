/*
 * Registers the NPC enums and the two scene-data records under the names that scene data uses for
 * them.
 */
#include "src/npc/npc_types.h"

// Each number must equal the enumerator's value in the header; Chasing, for example, is 1 in both
// places.
ENGINE_ENUM(NPCState, {{"NonAgressive", 0}, {"Chasing", 1}, {"IsAttacking", 2}});
ENGINE_ENUM(NPCType, {{"Humanoid", 0}, {"Ship", 1}});
ENGINE_ENUM(NPCAttackType, {{"Melee", 0}, {"Ranged", 1}});

// A count of 0 is within range, while levels start at 1.
void SpawnDataNPC::Reflect(engine::RecordBuilder<SpawnDataNPC>& r) {
    r.Field("charId", &SpawnDataNPC::charId)
        .Field("npcLevel", &SpawnDataNPC::npcLevel).Range(1, 1000)
        .Field("npcCount", &SpawnDataNPC::npcCount).Range(0, 100)
        .Field("isBoss", &SpawnDataNPC::isBoss)
        .Field("attackType", &SpawnDataNPC::attackType)
        .Field("npcType", &SpawnDataNPC::npcType)
        .Field("npcteam", &SpawnDataNPC::npcteam);
}

// Health starts at 1, whereas damage and both rewards may be 0.
void NPCLevel::Reflect(engine::RecordBuilder<NPCLevel>& r) {
    r.Field("level", &NPCLevel::level).Range(1, 1000)
        .Field("npcHealthAtThisLevel", &NPCLevel::npcHealthAtThisLevel).Range(1, 1e6)
        .Field("npcDamageAtThisLevel", &NPCLevel::npcDamageAtThisLevel).Range(0, 1e6)
        .Field("xpToGiveOnKilled", &NPCLevel::xpToGiveOnKilled).Range(0, 1e6)
        .Field("cashToGiveOnKilled", &NPCLevel::cashToGiveOnKilled).Range(0, 1e6);
}
