// Runner: one game session. It owns the World, seeds the game's random numbers, loads scenes at once and
// steps frames. The headless run, the automation server and the desktop front end's loop all drive the game
// through it; with a window, the front end's frame hooks draw every frame (also the automation's steps).
//
// Scene loads here take effect immediately, between frames: the switch a frame would make at its end. The new
// scene's objects are built and created when LoadScene returns; their first-active hooks run in the next frame.
// A scene that is not listed or whose file is missing or broken is refused and the current scene stays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

struct RunnerConfig {
    std::string dataDir;                   ///< folder of scenes, templates and tables
    std::string saveDir;                   ///< folder of the store; empty = in-memory store
    double frameTime = kDefaultFrameTime;  ///< s per frame, > 0
    uint32_t seed = 0;                     ///< seeds engine::GlobalRandom
};

/// The front end's part of every frame; either may be empty.
struct FrameHooks {
    std::function<void()> beforeFrame;  ///< before the frame (window and input events)
    std::function<void()> drawFrame;    ///< frame step 11
    std::function<void()> afterFrame;   ///< after the frame (showing it)
};

class Runner {
public:
    explicit Runner(RunnerConfig config);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    engine::World& world() { return *world_; }
    const RunnerConfig& config() const { return config_; }

    /// False, with the reason in `error`, when the scene is refused (see above).
    bool LoadScene(const std::string& name, std::string& error);
    bool LoadBuildIndex(int index, std::string& error);

    void SetFrameHooks(FrameHooks hooks) { hooks_ = std::move(hooks); }

    /// Runs `frames` frames of the frame time; returns how many advanced the world (none while paused).
    int64_t Step(int64_t frames);
    /// One frame of `dt` seconds with the hooks; false when the world is paused (nothing advanced).
    bool RunFrame(double dt);

    /// Error lines logged since the runner started.
    int64_t ErrorLines();

private:
    void CountErrors();

    RunnerConfig config_;
    std::unique_ptr<engine::World> world_;
    FrameHooks hooks_;
    uint64_t logSeen_ = 0;
    int64_t errorLines_ = 0;
};

}  // namespace app
