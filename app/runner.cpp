/*
 * Owns the world and advances it frame by frame, calling the optional hooks around each frame and
 * tallying the error lines that reach the log. Step and outside loops both go through RunFrame, so
 * hooks, pause handling and counting stay the same for each. The tally relies on logSeen_, the log
 * position up to which records have been counted.
 */
#include "app/runner.h"

#include "engine/world/world.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"
#include "engine/util/random.h"

namespace app {

Runner::Runner(RunnerConfig config) : config_(std::move(config)) {
    // Marked before the world is built, so errors logged during its construction are counted. The
    // generator is likewise seeded first, so numbers drawn from it during construction repeat.
    logSeen_ = engine::log::Mark();
    engine::GlobalRandom().Seed(config_.seed);
    world_ = std::make_unique<engine::World>(engine::WorldConfig{config_.dataDir, config_.saveDir});
}

Runner::~Runner() = default;

bool Runner::LoadScene(const std::string& name, std::string& error) {
    engine::SceneManager& scenes = world_->scenes();
    if (scenes.BuildIndexOf(name) < 0) {
        error = "no scene named \"" + name + "\" in " + config_.dataDir + "/scenes/index.json";
        return false;
    }
    // Checked before switching, so a broken file leaves the current scene in place.
    if (!scenes.LoadDataFile("scenes/" + name + ".json")) {
        error = "scene file " + config_.dataDir + "/scenes/" + name + ".json is missing or not valid JSON";
        CountErrors();
        return false;
    }
    scenes.LoadScene(name);
    // Applied at once, so the switch is not left for a later frame and the errors it logs are
    // counted below.
    scenes.ApplyPendingSwitch();
    CountErrors();
    return true;
}

bool Runner::LoadBuildIndex(int index, std::string& error) {
    const auto& order = world_->scenes().buildOrder();
    if (order.empty()) {
        error = "no scenes listed in " + config_.dataDir + "/scenes/index.json";
        return false;
    }
    if (index < 0 || index >= static_cast<int>(order.size())) {
        error = "no scene at build index " + std::to_string(index) + " (there are " + std::to_string(order.size()) +
                ")";
        return false;
    }
    return LoadScene(order[index], error);
}

// Paused frames use up the count but are not in the result: Step(10) with 4 paused frames returns
// 6.
int64_t Runner::Step(int64_t frames) {
    int64_t advanced = 0;
    for (int64_t i = 0; i < frames; ++i)
        if (RunFrame(config_.frameTime)) ++advanced;
    return advanced;
}

bool Runner::RunFrame(double dt) {
    if (hooks_.beforeFrame) hooks_.beforeFrame();
    // Read after beforeFrame, so a pause made by that hook holds for this frame, and before Frame,
    // so a frame that pauses the game itself still counts as run.
    const bool runs = !world_->paused();
    world_->Frame(dt, hooks_.drawFrame);
    if (runs && hooks_.afterFrame) hooks_.afterFrame();
    CountErrors();
    return runs;
}

int64_t Runner::ErrorLines() {
    CountErrors();
    return errorLines_;
}

void Runner::CountErrors() {
    // Counted as they come, so a long run is not limited by the size of the log's history; most frames log
    // nothing and cost one compare.
    if (engine::log::Mark() == logSeen_) return;
    for (const engine::LogRecord& r : engine::log::Since(logSeen_))
        if (r.level == engine::LogLevel::Error) ++errorLines_;
    // Moves the mark past the records just read; otherwise the next call would count them again.
    logSeen_ = engine::log::Mark();
}

}  // namespace app
