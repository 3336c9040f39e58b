// One frame of tweening: 2,000 live tweens of mixed kinds on 2,000 objects (target < 0.2 ms on two cores).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/world/api.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// Ten kinds in turn, every one looping forever so the set stays live; half the objects sit under a parent
// so world moves pay for the parent's placement.
void MakeTweens(int count) {
    SceneObject* parent = CreateObject("parent");
    parent->transform().SetLocalPosition({5, 0, 5});
    for (int i = 0; i < count; ++i) {
        Transform& t = CreateObject("o", i % 2 ? parent : nullptr)->transform();
        const float s = static_cast<float>(i % 17) * 0.1f;
        TweenHandle h;
        switch (i % 10) {
            case 0: h = tween::Move(t, {s, 1, -s}, 0.35f); break;
            case 1: h = tween::LocalMoveY(t, 20, 2).SetRelative(); break;
            case 2: h = tween::Rotate(t, Vec3(0, -180, 0), 0.25f); break;
            case 3: h = tween::Scale(t, 1.3f, 0.5f); break;
            case 4: h = tween::LocalJump(t, {0, 0.2f * s, 0}, 2, 1, 0.35f); break;
            case 5: h = tween::PunchScale(t, {2, 2, 2}, 0.35f, 10, 1); break;
            case 6: h = tween::ShakePosition(t, 1, 10, 10, 90, true); break;
            case 7: h = tween::Path(t, {{0, 0, 0}, {s, 2, 0}, {s, 2, s}}, 1); break;
            case 8: h = tween::LocalRotate(t, Quat::Euler(0, 90 * s, 0), 0.75f).SetEase(Ease::InOutSine); break;
            default: h = tween::Move(t, {-s, 0, s}, 0.2f).SetEase(Ease::OutBack); break;
        }
        h.SetLoops(-1, LoopType::Yoyo).SetDelay(static_cast<float>(i % 5) * 0.01f);
    }
}

void BM_TweenUpdate(benchmark::State& state) {
    World world;
    world.tweens().SetCapacity(2000, 2000);
    MakeTweens(static_cast<int>(state.range(0)));
    for (int i = 0; i < 5; ++i) world.Frame(1.0 / 30);  // every delay over, every start value read
    TimeState& clock = world.time();
    for (auto _ : state) {
        clock.time += 1.0 / 30;
        clock.unscaledTime += 1.0 / 30;
        world.tweens().Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The whole frame with the same tweens, for the share the rest of the frame takes.
void BM_FrameWithTweens(benchmark::State& state) {
    World world;
    MakeTweens(2000);
    for (auto _ : state) world.Frame(1.0 / 30);
}
BENCHMARK(BM_FrameWithTweens)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens: a burst of 100 delayed calls and moves that end in the next frame.
void BM_CreateAndFinish(benchmark::State& state) {
    World world;
    std::vector<Transform*> targets;
    for (int i = 0; i < 100; ++i) targets.push_back(&CreateObject("o")->transform());
    int fired = 0;
    for (auto _ : state) {
        for (Transform* t : targets) {
            tween::DelayedCall(0, [&fired] { ++fired; });
            tween::LocalMove(*t, {1, 2, 3}, 0.01f);
        }
        world.Frame(1.0 / 30);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
