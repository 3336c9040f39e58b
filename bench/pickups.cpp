// Pickups in flight on the first island (target: 500 flying at once under 1 ms per frame on a 2-core machine).
// Each case runs whole headless frames of 1/30 s with N cash pickups flying into the officer from 10 to 30 units
// away; every 6 frames, before any of them arrives, they are put back on their ring (untimed), so every timed
// frame has all N in the air: the flight, the shrinking, their glows and the officer's trigger tests. N = 0 is the
// island's own frame, to read the pickups' share from.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/world/api.h"
#include "engine/world/world.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/pickup_base.h"
#include "src/player/player_controller_base.h"

namespace {

void BM_FramesWithPickupsFlying(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::World world(engine::WorldConfig{IP_DATA_DIR, ""});
    world.scenes().LoadScene("HcGame_LVL1");
    for (int i = 0; i < 20; ++i) world.Frame(1.0 / 30);
    PlayerController* officer = ZEBGameManager::Instance()->pc.get();
    officer->transform().SetPosition({0, 0, -20});

    const int count = static_cast<int>(state.range(0));
    std::vector<engine::Ref<PickupBase>> flying;
    std::vector<engine::Vec3> ring;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        float radius = 10 + 20 * static_cast<float>(i % 7) / 6;
        ring.push_back(officer->transform().position() + engine::Vec3{std::cos(angle) * radius, 0, std::sin(angle) * radius});
        engine::SceneObject* o = engine::Instantiate(engine::TemplateRef{"pickup_cash"}, ring.back(), engine::Quat::Identity());
        PickupBase* p = o->GetComponent<PickupBase>();
        p->isPickedUp = true;
        p->pickedUpByTransform = &officer->transform();
        flying.emplace_back(p);
    }
    auto putBack = [&] {
        for (size_t i = 0; i < flying.size(); ++i) {
            flying[i]->transform().SetPosition(ring[i]);
            flying[i]->transform().SetLocalScale(engine::Vec3::One());
        }
    };

    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 6 == 0) {
            state.PauseTiming();
            putBack();
            state.ResumeTiming();
        }
        world.Frame(1.0 / 30);
    }
    int arrived = 0;
    for (const engine::Ref<PickupBase>& p : flying) arrived += !p || !p->object().activeSelf();
    if (arrived) state.SkipWithError("a pickup arrived: not all of them were in flight");
    state.counters["pickups"] = count;
}
BENCHMARK(BM_FramesWithPickupsFlying)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
