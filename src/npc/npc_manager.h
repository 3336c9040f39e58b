// NPCManager: the scene's NPC hub. Init finds every NPC area and lets each spawn its group. It holds the level
// table every NPC reads its strength and rewards from, spawns one criminal for an area, removes NPCs (a dead
// one after a delay, or all of activeNPCs at once) and counts every removal request, and spawns the two kinds
// of ally that rewarded videos grant, at most one per 3 s.
//
// activeNPCs holds only what the scene lists there (placed NPCs); no spawn adds to it. When the harbour opens
// for a cleared island (GameEvents::areaCleared) the cap of idle criminals drops to 0 and the listed criminals
// are removed.
#pragma once

#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/npc/npc_types.h"

class NPC;
class NPCBase;
class NpcArea;

class NPCManager : public engine::Component {
public:
    static constexpr int kNpcNameNumbers = 10000;   ///< instances are named "NPC {0}", 0 <= {0} < this
    static constexpr float kAllySpawnCooldown = 3;  ///< s between two ally spawns
    static constexpr float kBulkRemovalDelay = 0.001f;  ///< s, the bulk removals' despawn delay

    static void Reflect(engine::ClassBuilder<NPCManager>& c);
    static NPCManager* Instance();

    std::vector<engine::Ref<NpcArea>> npcAreas;  ///< every area of the scene, filled at Init
    engine::TemplateRef npcPrefab;               ///< the criminal template
    std::vector<engine::Ref<NPCBase>> activeNPCs;  ///< what the bulk removals act on (scene data)
    std::vector<engine::Ref<engine::Transform>> spawnPoints;  ///< nothing reads it
    engine::Ref<engine::Transform> spawnParent;               ///< nothing reads it
    int maxNonAggressiveNPCActive = 3;  ///< set by events and area unlocks; no spawn rule reads it
    int killedNPCCount = 0;             ///< despawn requests since the scene started
    engine::TemplateRef npcAllyRanged;
    engine::TemplateRef npcAllyMelee;
    std::vector<NPCLevel> npcLevels;  ///< the level table (shared by every scene)
    bool spawnCooldown = false;       ///< set for 3 s after an ally spawn

    void OnCreate() override;
    /// Finds every area and initialises each, in the order found (game start).
    void Init();
    /// One criminal of `data` under `spawnPoint`, belonging to `area`; null when the template has no NPC.
    NPC* SpawnEnemyNPCSpawnData(NpcArea& area, engine::Transform& spawnPoint, const SpawnDataNPC& data);
    /// Counts the request at once; `delay` s later removes the NPC and its template instance.
    void DespawnNPC(engine::Ref<NPCBase> npc, float delay);
    void RemoveAllNPCs();
    /// Only those that can be interacted with (alive and initialised).
    void RemoveAllCriminalNPCs();
    void ResetSpawn();
    void SpawnAllyNPCMelee();
    void SpawnAllyNPCRanged();
    /// The first row of the level table for `level`, or null.
    const NPCLevel* FindLevel(int level) const;

private:
    void SpawnAlly(const engine::TemplateRef& ally);
    void RemoveNpcNow(engine::Ref<NPCBase> npc);
};
