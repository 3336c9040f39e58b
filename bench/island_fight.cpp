// The first island in a fight: 60 criminals (one group of level-1 melee criminals spawned around the officer,
// in place of the island's own groups) chase and fight the officer, who stands with the finger lifted and
// swings the sword at whoever is in reach. The criminals and the officer are made too tough to die, so every
// measured frame holds all 60 chasing, hitting and being hit. One frame is World::Frame(1/30 s): game logic,
// physics steps, navigation, animation, tweens and the UI model, no rendering. Target: < 0.5 ms (2 cores).
//   BM_IslandFight  mean_ms, p99_ms; hits_per_s (sword hits landed) and blows_per_s (hits taken) tell that the
//                   fight is on; headless_speedup is 1/30 s over the mean frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/world/api.h"
#include "engine/world/world.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "bench/frame_timing.h"

namespace {

constexpr double kDt = 1.0 / 30;
constexpr int kCriminals = 60;
constexpr float kTough = 1e6f;  // whole hits still count in a float
constexpr int kSettleFrames = 30 * 5;

NpcAreaTrigger* AreaTrigger(engine::SceneObject& root, NpcAreaTriggerType type, float radius) {
    engine::SceneObject* o = engine::CreateObject(type == NpcAreaTriggerType::Blue ? "Blue" : "Green", &root);
    o->transform().SetLocalPosition({});
    o->AddComponent<engine::SphereCollider>()->isTrigger = true;
    auto* trigger = o->AddComponent<NpcAreaTrigger>();
    trigger->type = type;
    trigger->radius = radius;
    return trigger;
}

/// The group: 60 spawn points on three rings around `center`, its triggers the size of the island's own.
NpcArea& SpawnGroup(engine::Vec3 center) {
    engine::SceneObject* root = engine::CreateObject("FightArea");
    root->transform().SetPosition(center);
    root->SetActive(false);
    auto* area = root->AddComponent<NpcArea>();
    SpawnDataNPC data;
    data.charId = "npcLevel";
    data.npcLevel = 1;
    data.npcCount = kCriminals;
    area->spawnDataNpc = {data};
    area->center = &engine::CreateObject("Center", root)->transform();
    engine::SceneObject* points = engine::CreateObject("SpawnPoints", root);
    points->transform().SetLocalPosition({});
    for (int i = 0; i < kCriminals; ++i) {
        const float radius = 4.0f + 3.0f * static_cast<float>(i % 3);
        const float angle = static_cast<float>(i) * 2 * engine::kPi / kCriminals;
        engine::CreateObject("P", points)->transform().SetLocalPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    area->spawnPointParent = &points->transform();
    area->blue = AreaTrigger(*root, NpcAreaTriggerType::Blue, 9);
    area->green = AreaTrigger(*root, NpcAreaTriggerType::Green, 18);
    root->SetActive(true);
    return *area;
}

void BM_IslandFight(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    auto world = std::make_unique<engine::World>(engine::WorldConfig{IP_DATA_DIR, ""});
    world->scenes().LoadScene("HcGame_LVL1");
    for (int i = 0; i < 15; ++i) world->Frame(kDt);

    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) engine::Destroy(&area->object());
    for (NPC* npc : engine::FindObjectsOfType<NPC>()) engine::Destroy(&npc->object());
    world->Frame(kDt);
    PlayerControllerBase* officer = ZEBGameManager::Instance()->pcBase.get();
    PlayerHealth* health = officer->playerHealth.get();
    health->maximumHealth = health->currentHealth = kTough;
    officer->ais = true;
    NpcArea& group = SpawnGroup(officer->transform().position());
    world->Frame(kDt);
    group.Init();
    std::vector<engine::Ref<NPC>> criminals = group.activeNpcs;
    for (const engine::Ref<NPC>& npc : criminals) npc->health = npc->maxHealth = kTough;
    if (criminals.size() != kCriminals) {
        state.SkipWithError("the group did not spawn whole");
        return;
    }

    auto damageDealt = [&] {
        double dealt = 0;
        for (const engine::Ref<NPC>& npc : criminals)
            if (npc) dealt += npc->maxHealth - npc->health;
        return dealt;
    };
    for (int i = 0; i < kSettleFrames; ++i) world->Frame(kDt);
    const double dealtBefore = damageDealt();
    const float healthBefore = health->currentHealth;

    const double mean = bench::TimeFrames(state, [&] { world->Frame(kDt); }).mean;
    const double seconds = static_cast<double>(state.iterations()) * kDt;
    int alive = 0;
    for (const engine::Ref<NPC>& npc : criminals) alive += npc && npc->isAlive;
    state.counters["headless_speedup"] = kDt * 1000 / mean;
    state.counters["criminals"] = alive;
    state.counters["hits_per_s"] = (damageDealt() - dealtBefore) / officer->playerDamage->GetDamagePlayerShouldDeal() / seconds;
    state.counters["blows_per_s"] = (healthBefore - health->currentHealth) / criminals.front()->damageToDeal / seconds;
    if (alive != kCriminals || damageDealt() <= dealtBefore || health->currentHealth >= healthBefore)
        state.SkipWithError("the fight stopped: criminals died, or nobody hit anybody");
}
BENCHMARK(BM_IslandFight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
