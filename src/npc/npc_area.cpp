#include "src/npc/npc_area.h"

#include <algorithm>

#include "engine/core/api.h"
#include "engine/physics/collider.h"
#include "engine/util/random.h"
#include "src/npc/npc.h"
#include "src/npc/npc_manager.h"

ENGINE_ENUM(NpcAreaTriggerType, {{"Green", 0}, {"Blue", 1}});

void NpcAreaTrigger::Reflect(engine::ClassBuilder<NpcAreaTrigger>& c) {
    c.Field("type", &NpcAreaTrigger::type)
        .Field("npcArea", &NpcAreaTrigger::npcArea)
        .Field("isPlayerInTrigger", &NpcAreaTrigger::isPlayerInTrigger)
        .Field("colorEdge", &NpcAreaTrigger::colorEdge)
        .Field("radius", &NpcAreaTrigger::radius);
}
ENGINE_REGISTER(NpcAreaTrigger, "NpcAreaTrigger");

void NpcAreaTrigger::OnStart() {
    if (engine::SceneObject* parent = object().parent()) npcArea = parent->GetComponentInParent<NpcArea>();
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->radius = radius;
}

void NpcAreaTrigger::OnTriggerEnter(engine::Collider&) {}
void NpcAreaTrigger::OnTriggerExit(engine::Collider&) {}

void NpcArea::Reflect(engine::ClassBuilder<NpcArea>& c) {
    c.Field("respawnTime", &NpcArea::respawnTime)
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

void NpcArea::CollectSpawnPoints() {
    spawnPoints.clear();
    if (!spawnPointParent) return;
    std::vector<std::pair<float, engine::Transform*>> keyed;
    for (engine::SceneObject* child : spawnPointParent->object().children())
        keyed.emplace_back(engine::GlobalRandom().Value(), &child->transform());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, point] : keyed) spawnPoints.emplace_back(point);
}

void NpcArea::Init() { CollectSpawnPoints(); }
void NpcArea::SpawnNpcs() {}
void NpcArea::SetInitialNpcWaypoints() {}

engine::Transform* NpcArea::GetRandomPoint() const {
    for (const engine::Ref<engine::Transform>& point : spawnPoints)
        if (point && point->object().children().empty()) return point.get();
    return nullptr;
}

void NpcArea::RemoveNpcOnDeath(engine::Ref<NPC> npc) {
    std::erase(activeNpcs, npc);
    if (activeNpcs.empty()) Invoke("Init", respawnTime);
}

engine::Transform* NpcArea::GetNearestSpawnPointFrom(const engine::Transform& from,
                                                     const std::vector<engine::Ref<engine::Transform>>& points) {
    engine::Transform* nearest = nullptr;
    float best = 0;
    for (const engine::Ref<engine::Transform>& point : points) {
        if (!point) continue;
        float d = (point->position() - from.position()).SqrMagnitude();
        if (!nearest || d < best) {
            nearest = point.get();
            best = d;
        }
    }
    return nearest;
}

NPC* NpcArea::SpawnOne(const SpawnDataNPC&) { return nullptr; }
