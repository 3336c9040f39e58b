// The chase scenario shared by bench/navigation.cpp and bench/crowd_world.cpp: a 200 x 200 island with eight
// 10 x 4 x 10 blocks on a ring of 40 m, N agents scattered over it chasing one target that walks a circle of
// 55 m at 4 m/s, each re-planning every 0.33 s (staggered, as each NPC has its own timer). The frames are
// measured after 20 s, when the crowd has closed in and jammed behind the target.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/world/api.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_scene.h"
#include "engine/util/random.h"
#include "bench/frame_timing.h"

namespace bench {

constexpr float kDt = 1.0f / 30;
constexpr int kReplanFrames = 10;    // 0.33 s at 30 frames a second
constexpr int kSettleFrames = 30 * 20;

// The island: its ground, eight blocks on a ring of 40 m, and the surface.
inline void MakeIsland() {
    using namespace engine;
    CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    SceneObject* ground = CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<NavWalkable>()->size = {200, 1, 200};
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * kPi / 4;
        SceneObject* block = CreateObject("Block");
        block->transform().SetPosition({40 * std::cos(angle), 2, 40 * std::sin(angle)});
        block->AddComponent<NavObstacle>()->size = {10, 4, 10};
    }
}

class Chase {
public:
    /// Spawns `count` NPC objects at fixed random places; `equip` adds whatever else each one carries.
    explicit Chase(int count, const std::function<void(engine::SceneObject&)>& equip = {}) {
        engine::Random random(11);
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* npc = engine::CreateObject("Npc");
            npc->transform().SetPosition({random.Range(-90.0f, 90.0f), 0, random.Range(-90.0f, 90.0f)});
            engine::NavAgent* agent = npc->AddComponent<engine::NavAgent>();
            agent->speed = 4.5f;  // the chase speed
            agent->stoppingDistance = 1;
            agent->radius = 0.5f;
            if (equip) equip(*npc);
            agents_.push_back(agent);
        }
    }

    engine::Vec3 Target() const {
        const float angle = static_cast<float>(frame_) * kDt * 4.0f / 55.0f;
        return {55 * std::cos(angle), 0, 55 * std::sin(angle)};
    }

    /// The NPCs whose timer runs out this frame ask for the target's current place; `step` runs the rest.
    void Frame(const std::function<void()>& step) {
        const engine::Vec3 t = Target();
        for (size_t i = 0; i < agents_.size(); ++i)
            if ((frame_ + static_cast<int>(i)) % kReplanFrames == 0) agents_[i]->SetDestination(t);
        step();
        ++frame_;
    }

    /// Settles the crowd, then times one frame per benchmark iteration and reports mean_ms, p99_ms, max_ms
    /// and where the crowd is.
    void Measure(benchmark::State& state, const std::function<void()>& step) {
        for (int i = 0; i < kSettleFrames; ++i) Frame(step);
        TimeFrames(state, [&] { Frame(step); });
        // How the crowd ends up: spread, how near to each other, how many pairs overlap their bodies (closer
        // than the two radii) or their 1.5 m sensors (closer than 3 m).
        int onMesh = 0, overlapping = 0, sensorPairs = 0;
        float meanToTarget = 0, meanNearest = 0;
        const float count = static_cast<float>(agents_.size());
        for (size_t i = 0; i < agents_.size(); ++i) {
            const engine::Vec3 p = agents_[i]->transform().position();
            onMesh += agents_[i]->isOnNavMesh();
            meanToTarget += engine::Vec3::Distance(p, Target()) / count;
            float nearest = 1e9f;
            for (size_t j = 0; j < agents_.size(); ++j) {
                if (j == i) continue;
                const float d = engine::Vec3::Distance(p, agents_[j]->transform().position());
                nearest = std::min(nearest, d);
                if (j > i) {
                    overlapping += d < agents_[i]->radius + agents_[j]->radius;
                    sensorPairs += d < 3.0f;
                }
            }
            meanNearest += nearest / count;
        }
        state.counters["on_mesh"] = onMesh;
        state.counters["mean_dist_to_target"] = meanToTarget;
        state.counters["mean_nearest"] = meanNearest;
        state.counters["overlapping_pairs"] = overlapping;
        state.counters["pairs_within_3m"] = sensorPairs;
    }

    const std::vector<engine::NavAgent*>& agents() const { return agents_; }

private:
    std::vector<engine::NavAgent*> agents_;
    int frame_ = 0;
};

}  // namespace bench
