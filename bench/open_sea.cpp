// The open sea at its busiest: both lighthouses bought (their purchases stored, so the start-up reveals them and
// every fog revealer is on), every enemy-ship area spawned, and the ship in the middle of the southern pirates,
// who chase it and shoot while its cannon fires back. The ship and the pirates are made too tough to sink, so
// every measured frame holds the fight. One frame is World::Frame(1/30 s): game logic, physics steps,
// navigation, tweens, the fog's recomputation (every 0.2 s) and the UI model, no rendering. Target: < 0.5 ms
// (2 cores).
//   BM_OpenSea  mean_ms, p99_ms, max_ms; ships (enemy ships afloat), revealers (fog revealers on), hits_per_s
//               (cannon hits landed) tell that the scene is what it claims, mesh_builds (navigation rebuilds
//               while measured) that nothing remakes the mesh; headless_speedup is 1/30 s over the mean frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/frame_timing.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/nav/nav_world.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "engine/world/world.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/poi/lighthouse_poi.h"
#include "src/scenery/fog_of_war.h"

namespace {

constexpr double kDt = 1.0 / 30;
constexpr float kTough = 1e6f;
constexpr int kSettleFrames = 30 * 5;

void BM_OpenSea(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    auto world = std::make_unique<engine::World>(engine::WorldConfig{IP_DATA_DIR, ""});
    engine::Store().SetInt("DEPOSIT_Lighthouse1_OpenSeaWater", 10);
    engine::Store().SetInt("DEPOSIT_Lighthouse2_OpenSeaWater", 20);
    engine::Store().SetInt("Lighthouse_Lighthouse1", 1);
    engine::Store().SetInt("Lighthouse_Lighthouse2", 1);
    world->scenes().LoadScene("HcGame_OpenSea");
    for (int i = 0; i < 30; ++i) world->Frame(kDt);  // the ship and both restores

    PlayerControllerBase* ship = ZEBGameManager::Instance()->pcBase.get();
    if (!ship) {
        state.SkipWithError("no ship");
        return;
    }
    PlayerHealth* health = ship->playerHealth.get();
    health->maximumHealth = health->currentHealth = kTough;
    ship->ais = true;
    engine::SceneObject* pirates = engine::World::Current().graph().FindByPath("/Pirates_South", nullptr);
    ship->transform().SetPosition(pirates->transform().position() + engine::Vec3{0, 0, -12});
    std::vector<engine::Ref<NPC>> enemies;
    for (NPC* npc : engine::FindObjectsOfType<NPC>()) {
        npc->health = npc->maxHealth = kTough;
        enemies.emplace_back(npc);
    }
    auto damageDealt = [&] {
        double dealt = 0;
        for (const engine::Ref<NPC>& npc : enemies)
            if (npc) dealt += npc->maxHealth - npc->health;
        return dealt;
    };
    for (int i = 0; i < kSettleFrames; ++i) world->Frame(kDt);
    const double dealtBefore = damageDealt();
    const int buildsBefore = world->nav().stats().recastBuilds;

    const double mean = bench::TimeFrames(state, [&] { world->Frame(kDt); }).mean;
    const double seconds = static_cast<double>(state.iterations()) * kDt;
    int afloat = 0;
    for (const engine::Ref<NPC>& npc : enemies) afloat += npc && npc->isAlive;
    int revealed = 0;
    for (LighthousePoi* lighthouse : engine::FindObjectsOfType<LighthousePoi>()) revealed += lighthouse->unlockedPoi;
    state.counters["headless_speedup"] = kDt * 1000 / mean;
    state.counters["ships"] = afloat;
    state.counters["revealers"] = static_cast<double>(Fow_Script::fowUnits.size());
    state.counters["mesh_builds"] = world->nav().stats().recastBuilds - buildsBefore;
    state.counters["hits_per_s"] = (damageDealt() - dealtBefore) / ship->playerDamage->GetDamagePlayerShouldDeal() / seconds;
    if (revealed != 2 || afloat != static_cast<int>(enemies.size()) || damageDealt() <= dealtBefore)
        state.SkipWithError("not the busy sea: a lighthouse is not revealed, a ship sank, or the cannon hit nothing");
}
BENCHMARK(BM_OpenSea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
