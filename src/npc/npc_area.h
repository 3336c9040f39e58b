// NPC areas: a group of criminals that lives around a set of spawn points, with an inner (blue) trigger that
// wakes the group up and an outer (green) one that bounds the chase.
//
// Init collects the direct children of spawnPointParent, shuffles them and spawns the whole group through the
// NPC manager, one NPC per free point (a point is free while it has no children: the NPC's template instance
// is created under it and destroyed with the body, so a dead NPC frees its point). At sea every member is
// made a ship and turned to a random heading. When the last member dies the area calls "Init" on itself by
// name after respawnTime; partial losses are never refilled. A spawn with no free point left is skipped, so
// the group is smaller; the content validator checks that each area has enough points.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/npc/npc_types.h"

class NPC;
class NpcArea;

enum class NpcAreaTriggerType { Green = 0, Blue = 1 };

/// One of an area's two sphere triggers. It reacts to entries and exits only: the player (and, for the blue
/// one, an ally) entering, the player or a member of the area leaving. It uses the SphereCollider on its own
/// object, whose radius it sets from `radius` when it is created (first active).
class NpcAreaTrigger : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NpcAreaTrigger>& c);

    NpcAreaTriggerType type = NpcAreaTriggerType::Green;
    engine::Ref<NpcArea> npcArea;  ///< the nearest area among its parents, found at first activation
    bool isPlayerInTrigger = false;
    engine::Color colorEdge;  ///< how the editor draws the sphere; nothing else reads it
    float radius = 0;         ///< m, copied into the sphere at first activation

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class NpcArea : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NpcArea>& c);

    float respawnTime = 10;                   ///< s from the last member's death to the respawn
    std::vector<SpawnDataNPC> spawnDataNpc;   ///< what the area spawns, in order
    std::vector<engine::Ref<NPC>> activeNpcs;  ///< the living members of the group
    engine::Ref<engine::Transform> center;
    engine::Ref<NpcAreaTrigger> blue;   ///< inner trigger
    engine::Ref<NpcAreaTrigger> green;  ///< outer trigger
    engine::Ref<engine::Transform> spawnPointParent;      ///< its direct children are the spawn points
    std::vector<engine::Ref<engine::Transform>> spawnPoints;  ///< shuffled, rebuilt at every Init

    /// Rebuilds the spawn points and spawns the whole group; also the respawn call's target ("Init").
    void Init();
    void SpawnNpcs();
    /// Every member strolls to a random spawn point of this area.
    void SetInitialNpcWaypoints();
    /// The first free spawn point in shuffled order, or null.
    engine::Transform* GetRandomPoint() const;
    /// A member died: out of the group; the last one schedules the respawn.
    void RemoveNpcOnDeath(engine::Ref<NPC> npc);
    /// The point nearest `from` (squared distance; the earlier one on a tie); null for an empty list.
    static engine::Transform* GetNearestSpawnPointFrom(const engine::Transform& from,
                                                       const std::vector<engine::Ref<engine::Transform>>& points);

private:
    void CollectSpawnPoints();
    void SpawnGroup(bool asShips);
};
