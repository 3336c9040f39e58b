// A small ground with the NPC manager's level table, the effects registry, a boss chest, the profile and the
// officer (spawned by the game manager), plus the criminal template with the looks "npcLevel1", "npcLevel2",
// "bossThug" and "npcShip". The data's own layers and physics rules apply (the fixture links data/config).
// Level 1: health 30, damage 5, experience 7, cash 4. Level 2: health 50, damage 6, experience 12, cash 5.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/world/api.h"
#include "engine/core/scene_object.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/collider.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"

namespace npctest {

inline SpawnDataNPC Criminal(int level, NPCAttackType attack = NPCAttackType::Melee) {
    SpawnDataNPC data;
    data.npcLevel = level;
    data.attackType = attack;
    return data;
}

class NpcWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<engine::World>(engine::WorldConfig{IP_TEST_FIXTURES "/npc_world", ""});
        world->scenes().LoadScene("Fixture_NpcGround");
        Run(0.1);
        ASSERT_NE(Player(), nullptr);
        Player()->transform().SetPosition({0, 0, -20});
    }
    void TearDown() override { world.reset(); }

    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 30)); i < n; ++i) world->Frame(1.0 / 30);
    }

    static PlayerControllerBase* Player() { return ZEBGameManager::Instance()->pcBase.get(); }
    static float PlayerHealthNow() { return Player()->playerHealth->currentHealth; }

    /// A criminal of the fixture template at `at` facing +z, initialised with `data`.
    static NPC* Spawn(const SpawnDataNPC& data, engine::Vec3 at) {
        engine::SceneObject* root = engine::Instantiate(engine::TemplateRef{"fixture_criminal"}, at, engine::Quat::Identity());
        NPC* npc = root ? root->GetComponentInChildren<NPC>() : nullptr;
        EXPECT_NE(npc, nullptr);
        if (npc) npc->Init(data);
        return npc;
    }

    /// An area of `members` with both triggers (no spawning: the members are given).
    static NpcArea* AreaOf(std::initializer_list<NPC*> members) {
        engine::SceneObject* o = engine::CreateObject("Area");
        auto* area = o->AddComponent<NpcArea>();
        area->center = &o->transform();
        // Far away and of no size: the tests set the player's presence themselves.
        o->transform().SetPosition({100, 0, 100});
        area->blue = Trigger("Blue", *o);
        area->green = Trigger("Green", *o);
        for (NPC* npc : members) {
            npc->npcArea = area;
            area->activeNpcs.emplace_back(npc);
        }
        return area;
    }

    static NpcAreaTrigger* Trigger(const char* name, engine::SceneObject& area) {
        engine::SceneObject* o = engine::CreateObject(name, &area);
        o->AddComponent<engine::SphereCollider>()->isTrigger = true;
        return o->AddComponent<NpcAreaTrigger>();
    }

    /// Puts the player where the NPC's attack sensor covers it (the sensor reaches 2.5 in front).
    static void PlayerInFrontOf(const NPC& npc) { Player()->transform().SetPosition(npc.transform().position() + engine::Vec3{0, 0, 1.6f}); }

    std::unique_ptr<engine::World> world;
};

}  // namespace npctest
