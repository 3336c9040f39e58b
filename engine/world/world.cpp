/*
 * Builds the engine's systems, publishes them as current, steps them through each frame and takes
 * them down again. The constructor creates them in dependency order and the destructor tears down
 * the objects while the systems still work. Frame sets the clocks first, since the later steps
 * read them, then lets FixedSteps turn the scaled time into whole physics steps before the
 * per-frame work. Pausing stops Frame at its entry, so SetPaused commits the store itself.
 */
#include "engine/world/world.h"

#include <algorithm>
#include <cassert>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/current.h"
#include "engine/core/layers.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/data/text_resources.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween_manager.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/physics/physics_world.h"
#include "engine/nav/nav_world.h"
#include "engine/util/log.h"

namespace engine {
namespace {
// Set by the constructor and cleared by the destructor; it does not own the World.
World* g_current = nullptr;
}

// Each system is current while its World lives; null between Worlds.
void World::MakeSystemsCurrent(bool current) {
    engine::Current<SceneGraph>::Set(current ? &graph_ : nullptr);
    engine::Current<TimeState>::Set(current ? &time_ : nullptr);
    engine::Current<Scheduler>::Set(current ? &scheduler_ : nullptr);
    engine::Current<KeyValueStore>::Set(current ? store_.get() : nullptr);
    engine::Current<TweenManager>::Set(current ? tweens_.get() : nullptr);
    engine::Current<SceneManager>::Set(current ? scenes_.get() : nullptr);
    engine::Current<AnimationSystem>::Set(current ? animation_.get() : nullptr);
    engine::Current<AudioSystem>::Set(current ? audio_.get() : nullptr);
    engine::Current<RenderSystem>::Set(current ? render_.get() : nullptr);
    engine::Current<UiSystem>::Set(current ? ui_.get() : nullptr);
    engine::Current<Input>::Set(current ? input_.get() : nullptr);
    engine::Current<NavWorld>::Set(current ? nav_.get() : nullptr);
    engine::Current<PhysicsWorld>::Set(current ? physics_.get() : nullptr);
}

// The order of creation matters: animation, audio and rendering take the scene manager, and input
// takes the UI system, so those must exist first. The scheduler and tweens refer to time_, which
// is declared before them and so outlives them.
World::World(WorldConfig config)
    : config_(std::move(config)), store_(std::make_unique<KeyValueStore>()), scheduler_(time_),
      tweens_(std::make_unique<TweenManager>(time_)) {
    assert(!g_current && "only one World at a time");
    g_current = this;
    if (config_.saveDir.empty())
        store_->OpenInMemory();
    else
        store_->Open(config_.saveDir + "/store.db");
    scenes_ = std::make_unique<SceneManager>(config_.dataDir);
    if (!config_.dataDir.empty()) GlobalTextResources().SetRoot(config_.dataDir + "/text");
    animation_ = std::make_unique<AnimationSystem>(time_, *scenes_);
    audio_ = std::make_unique<AudioSystem>(*scenes_);
    render_ = std::make_unique<RenderSystem>(*scenes_);
    ui_ = std::make_unique<UiSystem>(graph_);
    input_ = std::make_unique<Input>(*ui_);
    nav_ = std::make_unique<NavWorld>(config_.saveDir);
    // The layer file is optional: with no data folder or a null result the layer names are left as
    // they are. The names are set before the physics world is created.
    if (const Value* layers = config_.dataDir.empty() ? nullptr : scenes_->LoadDataFile("config/layers.json")) {
        std::vector<std::string> names;
        for (const Value& n : layers->Get("layers").Items()) names.push_back(n.AsString());
        Layers::SetNames(names);
    }
    physics_ = std::make_unique<PhysicsWorld>(
        config_.dataDir.empty() ? nullptr : scenes_->LoadDataFile(PhysicsWorld::kConfigFile));
    // Objects that go inactive lose their coroutines through this hook, so the graph needs no
    // knowledge of the scheduler.
    graph_.onObjectsDeactivated = [this] { scheduler_.StopCoroutinesOfInactiveObjects(); };
    MakeSystemsCurrent(true);
}

World::~World() {
    // Hooks of the last objects may still use every system: tear the objects down first.
    graph_.DestroyAll();
    // Clearing after the teardown also discards whatever the last hooks scheduled. The store
    // closes after that, so those hooks can still write to it.
    scheduler_.Clear();
    store_->Close();
    MakeSystemsCurrent(false);
    g_current = nullptr;
}

// Requires a living World; code that may run between Worlds should use CurrentOrNull and test for
// null.
World& World::Current() {
    assert(g_current && "no World exists");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::FixedSteps() {
    const double step = time_.fixedDeltaTime;
    // Time short of a whole step is carried to the next frame. With a step of 0.02 and a deltaTime
    // of 0.05, two steps run and 0.01 stays in the accumulator.
    fixedAccumulator_ += time_.deltaTime;
    // A tiny tolerance keeps 0.1 s of 1/30 frames from losing a step to rounding.
    for (int steps = 0; time_.timeScale > 0 && fixedAccumulator_ >= step - 1e-9; ++steps) {
        // Tested before a step runs, so exactly the maximum number has run when the rest is
        // dropped. The flag limits the warning to the first of consecutive capped frames.
        if (steps == Time::kMaxFixedStepsPerFrame) {
            // Catching up would take longer than the frame it simulates: drop the rest, as engines do.
            if (!droppingFixedTime_)
                log::Warning("Frame ", time_.frameCount, ": fixed steps capped at ", Time::kMaxFixedStepsPerFrame,
                             " per frame (time scale ", time_.timeScale, "); dropping ", fixedAccumulator_,
                             " s of scaled time, and more while frames stay this long");
            droppingFixedTime_ = true;
            fixedAccumulator_ = 0;
            return;
        }
        fixedAccumulator_ -= step;
        // Runs before inFixedStep is set, so start hooks do not see themselves inside a fixed
        // step, yet objects created by an earlier step get started before this one.
        graph_.RunPendingStarts();
        time_.inFixedStep = true;
        graph_.RunFixedStep();
        physics_->Step(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        // Advances after the hooks and bodies, which therefore see the fixed time at which this
        // step begins.
        time_.fixedTime += step;
    }
    // Reached only when the frame stayed within the cap, so the next capped frame warns again.
    droppingFixedTime_ = false;
}

void World::Frame(double unscaledDt, const std::function<void()>& drawFrame) {
    // Checked only here: a pause set by a hook during a frame lets that frame finish and takes
    // hold from the next one.
    if (paused_) return;
    // 1. clocks
    float dt = static_cast<float>(std::clamp(unscaledDt, 0.0, static_cast<double>(time_.maximumDeltaTime)));
    // Holds the clamped time, so a negative input counts as 0 and a long stall as
    // maximumDeltaTime. With dt 0.02 and a time scale of 0.5, unscaledTime gains 0.02 and time
    // gains 0.01.
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // 2. fixed steps: physics-step hooks, bodies, triggers
    FixedSteps();
    // 3. input delivery
    input_->Deliver();
    // 4. pending first-active hooks
    graph_.RunPendingStarts();
    // 5. per-frame hooks
    graph_.RunUpdate();
    // 6. named calls, timers, coroutines
    scheduler_.RunFrameStep();
    // 7. navigation agents
    nav_->Step(time_.deltaTime);
    // 8. animation and clip events
    animation_->Step();
    // 9. late per-frame hooks
    graph_.RunLateUpdate();
    // 10. tweens and delayed calls
    tweens_->Update();
    // 11. render
    if (drawFrame) drawFrame();
    // 12. end-of-frame coroutines
    time_.inEndOfFrame = true;
    // Runs before the deferred destroys and the store commit, so what these coroutines destroy or
    // save is still handled in this frame.
    scheduler_.RunEndOfFrame();
    time_.inEndOfFrame = false;
    // 13. deferred destroys
    graph_.FlushDestroyed();
    // 14. store commit
    store_->CommitFrame();
    // 15. scene switch
    scenes_->AdvanceAsync();
    // Comes last, so the hooks, drawing and store commit of this frame are finished before the
    // scene changes.
    scenes_->ApplyPendingSwitch();
}

void World::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // The notice reaches the game before the pause takes hold and after it ends.
    if (!paused) paused_ = false;
    // On a pause paused_ is still false here, and on a resume it has just been cleared, so hooks
    // see paused() as false both times.
    graph_.SendAppPause(paused);
    paused_ = paused;
    // Frame does not reach its own commit while paused, so without this, data written by the pause
    // hooks would wait until the game resumes.
    store_->CommitFrame();
}

}  // namespace engine
