// Helpers for the NPC area tests: a real scene in a World, an extra area built in code on its ground (its spawn
// points, triggers and spawn data), and the ways a test kills, counts and finds NPCs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/api.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc_manager.h"
#include "src/player/player_controller_base.h"

namespace areastest {

inline SpawnDataNPC Data(int level, int count, std::string charId = "npcLevel", NPCType type = NPCType::Humanoid) {
    SpawnDataNPC d;
    d.charId = std::move(charId);
    d.npcLevel = level;
    d.npcCount = count;
    d.npcType = type;
    return d;
}

class AreaTest : public ::testing::Test {
protected:
    /// Loads `scene` and runs it for `seconds`.
    void Open(const std::string& scene, double seconds = 0.5) {
        world.reset();
        world = gametest::WorldWithScene(scene, 1);
        Run(seconds);
    }
    void Run(double seconds) { gametest::Step(*world, static_cast<int>(seconds * 30 + 0.5)); }

    /// An area at `center` with spawn points at the given offsets, built but not initialised.
    NpcArea* BuildArea(engine::Vec3 center, const std::vector<engine::Vec3>& points, std::vector<SpawnDataNPC> spawn,
                       float blueRadius = 4, float greenRadius = 8) {
        engine::SceneObject* root = engine::CreateObject("TestArea");
        root->transform().SetPosition(center);
        root->SetActive(false);
        auto* area = root->AddComponent<NpcArea>();
        area->spawnDataNpc = std::move(spawn);
        area->center = &engine::CreateObject("Center", root)->transform();
        engine::SceneObject* parent = engine::CreateObject("SpawnPoints", root);
        parent->transform().SetLocalPosition({});
        for (size_t i = 0; i < points.size(); ++i)
            engine::CreateObject("P" + std::to_string(i + 1), parent)->transform().SetLocalPosition(points[i]);
        area->spawnPointParent = &parent->transform();
        area->blue = Trigger(*root, NpcAreaTriggerType::Blue, blueRadius);
        area->green = Trigger(*root, NpcAreaTriggerType::Green, greenRadius);
        root->SetActive(true);
        return area;
    }

    /// Health to 0: the NPC dies at its next per-frame check.
    static void Kill(NPC& npc) { npc.health = 0; }
    static std::vector<NPC*> Members(const NpcArea& area) {
        std::vector<NPC*> out;
        for (const engine::Ref<NPC>& n : area.activeNpcs)
            if (n) out.push_back(n.get());
        return out;
    }
    /// The spawn point an NPC's template instance stands under.
    static engine::Transform* PointOf(const NPC& npc) { return npc.object().parent()->transform().parent(); }
    static PlayerControllerBase* Player() { return ZEBGameManager::Instance()->pcBase.get(); }
    static NPCManager& Manager() { return *NPCManager::Instance(); }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;

private:
    static NpcAreaTrigger* Trigger(engine::SceneObject& root, NpcAreaTriggerType type, float radius) {
        engine::SceneObject* o = engine::CreateObject(type == NpcAreaTriggerType::Blue ? "Blue" : "Green", &root);
        o->transform().SetLocalPosition({});
        auto* sphere = o->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        auto* trigger = o->AddComponent<NpcAreaTrigger>();
        trigger->type = type;
        trigger->radius = radius;
        return trigger;
    }
};

}  // namespace areastest
