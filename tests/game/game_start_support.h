// Test helpers for the game start: a World over the real data folder (optionally with a save folder, so a
// second World is a restart), and the start-up managers built in code in the order a scene runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "src/game/task_manager.h"
#include "src/game/time_manager.h"
#include "src/save/player_profile.h"

namespace gametest {

inline std::unique_ptr<engine::World> MakeWorld(const std::string& saveDir = "") {
    return std::make_unique<engine::World>(engine::WorldConfig{IP_DATA_DIR, saveDir});
}

/// A record read from a shared table of data/ (the default profile, the level table).
template <class T>
T Table(const std::string& file) {
    const engine::Value* v = engine::Scenes().LoadDataFile(file);
    EXPECT_NE(v, nullptr) << file;
    T out{};
    engine::ReadContext ctx;
    ctx.source = file;
    if (v) {
        EXPECT_TRUE(engine::Codec<T>::Read(*v, out, ctx)) << file;
    }
    return out;
}

/// A component on a new object, its fields set by `setup` before its creation hook runs.
template <class T, class Setup>
T* AddBefore(const std::string& name, Setup&& setup) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    setup(*c);
    o->SetActive(true);
    return c;
}

/// The profile with the shared default profile and level table; created last, so it starts the clock and
/// the tasks built before it.
inline PlayerProfile* AddProfile() {
    return AddBefore<PlayerProfile>("Profile", [](PlayerProfile& p) {
        p.player = Table<Player>("tables/default_profile.json");
        p.levelData = Table<std::vector<PlayerLevel>>("tables/player_levels.json");
    });
}

inline TimeManager* AddClock() { return engine::CreateObject("TimeManager")->AddComponent<TimeManager>(); }

inline TaskManager* AddTasks() {
    return AddBefore<TaskManager>("TaskManager", [](TaskManager& t) {
        t.gameTasks.emplace();
        t.gameTasks->persistent = Table<std::vector<std::shared_ptr<PeristentGameTask>>>("tables/persistent_tasks.json");
    });
}

/// Runs `frames` frames of 1/30 s.
inline void Step(engine::World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 30);
}

}  // namespace gametest

namespace gametest {

/// A World over the real data with `scene` loaded and `frames` frames run.
inline std::unique_ptr<engine::World> WorldWithScene(const std::string& scene, int frames = 20,
                                                     const std::string& saveDir = "") {
    auto world = MakeWorld(saveDir);
    world->scenes().LoadScene(scene);
    Step(*world, frames);
    return world;
}

/// The component T on the object at `path`; fails the test when there is none.
template <class T>
T* At(const std::string& path) {
    engine::SceneObject* o = engine::World::Current().graph().FindByPath(path, nullptr);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
}

}  // namespace gametest
