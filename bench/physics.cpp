// One physics step of an island-sized scene: 500 colliders, 50 of them triggers, with walking NPCs (moved by
// transform every step, some carrying a sensor trigger), debris that has come to rest and two cars driven
// in circles by velocity over the ground (so contacts are solved every step). Reports the mean and the
// 99th percentile of the step alone; the moves happen outside the timed part, as game code would do them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/world/api.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/random.h"

using namespace engine;

namespace {

constexpr int kSceneryColliders = 397;
constexpr int kAreaTriggers = 40;
constexpr int kWalkers = 10;   // kinematic NPCs with a capsule and a sensor trigger each
constexpr int kPatrols = 30;   // kinematic NPCs with only a capsule
constexpr int kDebris = 10;    // dynamic boxes
constexpr int kCars = 2;       // dynamic boxes with their velocity set every step
constexpr float kHalfWorld = 100;

// Counts events, as a POI or an NPC sensor would react to them.
struct Counter : Component {
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

template <class C>
C* Add(SceneObject* o, bool trigger = false) {
    C* c = o->AddComponent<C>();
    c->isTrigger = trigger;
    return c;
}

SceneObject* At(const char* name, Vec3 p, SceneObject* parent = nullptr) {
    SceneObject* o = CreateObject(name, parent);
    o->transform().SetPosition(p);
    return o;
}

struct Walker {
    SceneObject* object;
    Vec3 centre;
    float radius, speed, phase;
};

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    Random random(7);
    auto anywhere = [&](float y) {
        return Vec3{random.Range(-kHalfWorld, kHalfWorld), y, random.Range(-kHalfWorld, kHalfWorld)};
    };

    Add<BoxCollider>(At("Ground", {0, -0.5f, 0}))->size = {2 * kHalfWorld, 1, 2 * kHalfWorld};
    for (int i = 0; i < kSceneryColliders; ++i) {
        SceneObject* o = At("Scenery", anywhere(1));
        switch (i % 3) {
            case 0: Add<BoxCollider>(o)->size = {random.Range(1.0f, 6.0f), 2, random.Range(1.0f, 6.0f)}; break;
            case 1: Add<SphereCollider>(o)->radius = random.Range(0.5f, 2.0f); break;
            default: Add<CapsuleCollider>(o)->radius = 0.4f; break;
        }
    }
    for (int i = 0; i < kAreaTriggers; ++i) {
        SceneObject* o = At("Area", anywhere(0));
        Add<SphereCollider>(o, true)->radius = random.Range(2.0f, 6.0f);
        o->AddComponent<Counter>();
    }
    std::vector<Walker> walkers;
    for (int i = 0; i < kWalkers + kPatrols; ++i) {
        SceneObject* npc = At("Npc", anywhere(1));
        Add<CapsuleCollider>(npc);
        npc->AddComponent<Rigidbody>()->isKinematic = true;
        npc->AddComponent<Counter>();
        if (i < kWalkers) {
            SceneObject* sensor = At("Sensor", npc->transform().position() + Vec3{0, 0, 1}, npc);
            Add<SphereCollider>(sensor, true)->radius = 1.5f;
        }
        walkers.push_back({npc, npc->transform().position(), random.Range(5.0f, 30.0f), random.Range(1.0f, 4.0f),
                           random.Range(0.0f, 6.28f)});
    }
    for (int i = 0; i < kDebris; ++i) {
        SceneObject* o = At("Debris", anywhere(random.Range(0.5f, 4.0f)));
        Add<BoxCollider>(o)->size = {0.5f, 0.3f, 0.8f};
        o->AddComponent<Rigidbody>()->AddRelativeTorque({1200, 1200, 1200}, ForceMode::Impulse);
    }

    std::vector<Rigidbody*> cars;
    for (int i = 0; i < kCars; ++i) {
        SceneObject* o = At("Car", {-kHalfWorld + 5, 0.5f, 10.0f * static_cast<float>(i)});
        Add<BoxCollider>(o)->size = {1.8f, 1, 4};
        cars.push_back(o->AddComponent<Rigidbody>());
        cars.back()->constraints = RigidbodyConstraints::FreezeRotation;
    }

    PhysicsWorld& physics = world.physics();
    float t = 0;
    auto moveWalkers = [&] {
        t += 0.02f;
        for (const Walker& w : walkers) {
            float a = w.phase + t * w.speed / w.radius;
            w.object->transform().SetPosition(w.centre + Vec3{std::cos(a), 0, std::sin(a)} * w.radius);
        }
        for (Rigidbody* car : cars) car->SetVelocity({4 * std::cos(t * 0.2f), car->velocity().y, 4 * std::sin(t * 0.2f)});
    };
    for (int i = 0; i < 200; ++i) {  // let the debris land
        moveWalkers();
        physics.Step(0.02f);
    }

    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        moveWalkers();
        auto start = std::chrono::steady_clock::now();
        physics.Step(0.02f);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples) sum += s;
    int events = 0;
    for (Counter* c : FindObjectsOfType<Counter>()) events += c->events;
    state.counters["mean_us"] = sum / static_cast<double>(samples.size()) * 1e6;
    state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
    state.counters["events_per_step"] = static_cast<double>(events) / static_cast<double>(200 + samples.size());
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
