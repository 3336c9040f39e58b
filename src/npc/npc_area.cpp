/*
 * Keeps a group of NPCs around its spawn points and turns trigger contacts into orders for it.
 * Init shuffles the points, spawns the group and sends it strolling; RemoveNpcOnDeath calls Init
 * again once the list is empty, which closes the cycle. The triggers raise the alarm on the
 * members in activeNpcs and keep isPlayerInTrigger, which NPC::DoWeChase reads later to decide
 * whether the chase goes on.
 */
#include "src/npc/npc_area.h"

#include <algorithm>
#include <utility>

#include "engine/world/api.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/scene_context.h"
#include "src/npc/npc.h"
#include "src/npc/npc_manager.h"
#include "src/player/player_controller_base.h"

ENGINE_ENUM(NpcAreaTriggerType, {{"Green", 0}, {"Blue", 1}});

void NpcAreaTrigger::Reflect(engine::ClassBuilder<NpcAreaTrigger>& c) {
    // Scene data spell the class as "type", so the kind goes by this name there.
    c.Field("triggerType", &NpcAreaTrigger::type)
        .Field("npcArea", &NpcAreaTrigger::npcArea)
        .Field("isPlayerInTrigger", &NpcAreaTrigger::isPlayerInTrigger)
        .Field("colorEdge", &NpcAreaTrigger::colorEdge)
        .Field("radius", &NpcAreaTrigger::radius);
}
ENGINE_REGISTER(NpcAreaTrigger, "NpcAreaTrigger");

void NpcAreaTrigger::OnCreate() {
    // Without an area above it the trigger stays inert, as both contact handlers return at once.
    npcArea = object().GetComponentInParent<NpcArea>();
    if (auto* sphere = GetComponent<engine::SphereCollider>())
        sphere->radius = radius;
    else
        engine::log::Error(object().Path(), ": NpcAreaTrigger without a SphereCollider");
}

namespace {

/// The area's members as they are now: a reaction may change the list.
std::vector<engine::Ref<NPC>> Members(const NpcArea& area) { return area.activeNpcs; }

// Walks a copy of the list, so a reaction that adds or removes members cannot invalidate the loop.
void ChaseAll(const NpcArea& area, engine::SceneObject& target) {
    for (const engine::Ref<NPC>& npc : Members(area))
        if (npc) npc->OnEnteredChaseBounds(&target);
}

}  // namespace

// An ally matters to the blue trigger only. The player sets the flag on either kind, but only blue
// raises the alarm: crossing green first just sets green's flag, and crossing blue then starts the
// chase.
void NpcAreaTrigger::OnTriggerEnter(engine::Collider& other) {
    NpcArea* area = npcArea.get();
    if (!area) return;
    engine::SceneObject& entering = other.object();
    bool blueTrigger = type == NpcAreaTriggerType::Blue;
    if (NPCBase* ally = entering.GetComponent<NPCBase>(); ally && ally->npcTeam == NpcTeam::Blue && blueTrigger)
        ChaseAll(*area, entering);
    if (entering.GetComponent<PlayerControllerBase>()) {
        if (blueTrigger) ChaseAll(*area, entering);
        isPlayerInTrigger = true;
    }
}

void NpcAreaTrigger::OnTriggerExit(engine::Collider& other) {
    NpcArea* area = npcArea.get();
    if (!area) return;
    engine::SceneObject& leaving = other.object();
    // Membership is tested because dead NPCs and those of other areas also pass through; only a
    // living member of this area is sent back.
    if (NPC* npc = leaving.GetComponent<NPC>(); npc && type == NpcAreaTriggerType::Green &&
                                                std::ranges::find(area->activeNpcs, npc) != area->activeNpcs.end())
        npc->OnExitedAreaBounds(area->center);
    if (leaving.GetComponent<PlayerControllerBase>()) isPlayerInTrigger = false;
}

void NpcArea::Reflect(engine::ClassBuilder<NpcArea>& c) {
    c.Field("respawnTime", &NpcArea::respawnTime).Range(0, 86400)
        .Field("spawnDataNpc", &NpcArea::spawnDataNpc)
        .Field("activeNpcs", &NpcArea::activeNpcs)
        .Field("center", &NpcArea::center)
        .Field("blue", &NpcArea::blue)
        .Field("green", &NpcArea::green)
        .Field("spawnPointParent", &NpcArea::spawnPointParent)
        .Field("spawnPoints", &NpcArea::spawnPoints)
        .Method("Init", &NpcArea::Init)
        .Method("SpawnNpcs", &NpcArea::SpawnNpcs)
        .Method("SetInitialNpcWaypoints", &NpcArea::SetInitialNpcWaypoints)
        .Method("RemoveNpcOnDeath", &NpcArea::RemoveNpcOnDeath);
}
ENGINE_REGISTER(NpcArea, "NpcArea");

// The order matters: spawning takes its points from the fresh list, and the first strolls need
// both points and members. New members are added to activeNpcs, which is not cleared here.
void NpcArea::Init() {
    CollectSpawnPoints();
    const SceneContext* scene = SceneContext::Instance();
    SpawnGroup(scene && scene->activeArea == Area::OpenSeaWater);
    SetInitialNpcWaypoints();
}

void NpcArea::CollectSpawnPoints() {
    spawnPoints.clear();
    if (!spawnPointParent) return;
    // Sorting by one random key per point: every order is equally likely.
    std::vector<std::pair<float, engine::Transform*>> keyed;
    for (engine::SceneObject* child : spawnPointParent->object().children())
        keyed.emplace_back(engine::GlobalRandom().Value(), &child->transform());
    // Compares the keys alone. Keys 0.7, 0.2 and 0.5 for points A, B and C give the order B, C, A.
    std::ranges::stable_sort(keyed, {}, &std::pair<float, engine::Transform*>::first);
    for (const auto& [key, point] : keyed) spawnPoints.emplace_back(point);
}

void NpcArea::SpawnNpcs() { SpawnGroup(false); }

void NpcArea::SpawnGroup(bool asShips) {
    NPCManager* manager = NPCManager::Instance();
    if (!manager) return;
    // Negative counts are taken as zero, as in the loop below. With entries of 3 and 2 and only
    // four free points, wanted is 5 and placed is 4 when the points run out, so the warning
    // reports 1 of 5.
    int64_t wanted = 0;
    for (const SpawnDataNPC& data : spawnDataNpc) wanted += std::max(data.npcCount, 0);
    int64_t placed = 0;
    for (const SpawnDataNPC& data : spawnDataNpc) {
        for (int i = 0; i < data.npcCount; ++i, ++placed) {
            engine::Transform* point = GetRandomPoint();
            if (!point) {
                // Once the points run out they stay out for this spawn: one line for the whole shortfall.
                engine::log::Warning(object().Path(), ": no free spawn point left for \"", data.charId, "\" level ",
                                     data.npcLevel, "; the group is smaller by ", wanted - placed, " of ", wanted);
                return;
            }
            NPC* npc = manager->SpawnEnemyNPCSpawnData(*this, *point, data);
            if (!npc) continue;
            if (asShips) {
                npc->npcType = NPCType::Ship;
                npc->transform().SetRotation(engine::Quat::Euler(0, engine::GlobalRandom().Range(0.0f, 180.0f), 0));
            }
            activeNpcs.emplace_back(npc);
        }
    }
}

void NpcArea::SetInitialNpcWaypoints() {
    for (const engine::Ref<NPC>& npc : Members(*this))
        if (npc) npc->SetRandomWaypointSpotOnSpawn(this);
}

// Nothing is drawn at random here; the chance lies in the shuffled order. Destroyed points are
// skipped.
engine::Transform* NpcArea::GetRandomPoint() const {
    for (const engine::Ref<engine::Transform>& point : spawnPoints)
        if (point && point->object().children().empty()) return point.get();
    return nullptr;
}

// The respawn goes by the name "Init" registered in Reflect, so the two have to stay in step.
void NpcArea::RemoveNpcOnDeath(engine::Ref<NPC> npc) {
    // Only a member's death counts: a second call for the same NPC must not schedule a second respawn.
    if (std::erase(activeNpcs, npc) > 0 && activeNpcs.empty()) Invoke("Init", respawnTime);
}

engine::Transform* NpcArea::GetNearestSpawnPointFrom(const engine::Transform& from,
                                                     const std::vector<engine::Ref<engine::Transform>>& points) {
    engine::Transform* nearest = nullptr;
    float best = 0;
    for (const engine::Ref<engine::Transform>& point : points) {
        if (!point) continue;
        float d = (point->position() - from.position()).SqrMagnitude();
        // The first valid point is taken whatever its distance, as best means nothing until then.
        // Offsets (3,0,0) and (0,0,2) compare as 9 and 4, so the second wins.
        if (!nearest || d < best) {
            nearest = point.get();
            best = d;
        }
    }
    return nearest;
}
