// World: the running game. It owns the scene graph, the clocks, the scheduler and the other engine systems,
// and runs one frame at a time in a fixed order:
//
//    1 clocks               2 fixed steps (starts, physics-step hooks, bodies, triggers)
//    3 input delivery       4 pending first-active hooks       5 per-frame hooks
//    6 named calls, timers, coroutines        7 navigation agents      8 animation and clip events
//    9 late per-frame hooks                  10 tweens and delayed calls
//   11 render (front end only)              12 end-of-frame coroutines
//   13 deferred destroys                    14 store commit           15 scene switch
//
// Step 2 runs at most Time::kMaxFixedStepsPerFrame fixed steps; the scaled time beyond them is dropped with a
// warning (engine/time/time.h).
//
// One World exists at a time; it makes itself and each of its systems current on construction (the systems
// reach one another through engine/core/current.h), and game code reaches it through World::Current() (or the
// free functions of engine/world/api.h). While paused (application focus lost,
// minimised, or by automation) Frame does nothing, so no clock advances.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/scene_graph.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace engine {

class AnimationSystem;
class AudioSystem;
class Input;
class KeyValueStore;
class RenderSystem;
class PhysicsWorld;
class NavWorld;
class SceneManager;
class TweenManager;
class UiSystem;

struct WorldConfig {
    std::string dataDir;   ///< folder of scenes, templates, tables, text; empty = none
    std::string saveDir;   ///< folder of the store and other save files; empty = in-memory store only
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    const WorldConfig& config() const { return config_; }
    SceneGraph& graph() { return graph_; }
    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    SceneManager& scenes() { return *scenes_; }
    /// The device store; always present (in memory when there is no save folder).
    KeyValueStore& store() { return *store_; }
    AnimationSystem& animation() { return *animation_; }
    AudioSystem& audio() { return *audio_; }
    RenderSystem& render() { return *render_; }
    /// Screen size, canvas layout, the over-UI hit test and the draw list.
    UiSystem& ui() { return *ui_; }
    /// Fingers, pointer, keys: fed by the front end or automation, delivered at step 3.
    Input& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    /// Navigation mesh, its cache and the agents (engine/nav/nav_world.h).
    NavWorld& nav() { return *nav_; }

    /// Runs one frame of `unscaledDt` seconds (clamped to the maximum frame time). `drawFrame` is step 11.
    void Frame(double unscaledDt, const std::function<void()>& drawFrame = {});
    /// Application pause and resume: pause hooks get the notice and the store is committed.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// True while step 12 runs.
    bool InEndOfFrame() const { return time_.inEndOfFrame; }
    /// The game asks for the session to end (its quit button); whoever runs the frames decides when. Closing
    /// the window is the model: the application pause, then the end.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void FixedSteps();
    void MakeSystemsCurrent(bool current);

    WorldConfig config_;
    TimeState time_;
    double fixedAccumulator_ = 0;
    bool droppingFixedTime_ = false;  ///< the last frame hit the fixed-step cap (warned once per run)
    bool paused_ = false;
    bool quitRequested_ = false;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<NavWorld> nav_;
    SceneGraph graph_;
    Scheduler scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace engine
