// island-patrol: parses the command line and runs the game headless or as an automation server. The window
// comes with the desktop front end; until then a run without --headless says so and runs headless too.
//
// Exit codes: 0 done; 1 the game could not start (data or save folder unusable, scene refused); 2 bad
// command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/automation.h"
#include "app/command_line.h"
#include "app/runner.h"
#include "engine/core/world.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "island-patrol: %s\n", message.c_str());
    return 1;
}

/// False, with the reason in `error`, when the session cannot be used: the store could not be opened, or the
/// start scene was refused.
bool Start(app::Runner& runner, const app::Options& o, std::string& error) {
    if (!runner.world().store().IsOpen()) {
        error = "cannot open the store in " + o.saveDir;
        return false;
    }
    if (!o.scene.empty()) return runner.LoadScene(o.scene, error);
    return o.automation || runner.LoadBuildIndex(0, error);
}

int RunHeadless(app::Runner& runner, const app::Options& o) {
    int64_t frames = o.frames.value_or(1);
    if (o.seconds && !app::FramesForSeconds(*o.seconds, o.frameTime, frames)) return Fail("--seconds is too large");
    runner.Step(frames);
    engine::World& world = runner.world();
    std::printf("scene: %s\nframes: %lld\nsimulated seconds: %.3f\nobjects: %zu\nerror lines: %lld\nseed: %u\n",
                world.scenes().activeSceneName().c_str(), static_cast<long long>(world.time().frameCount),
                world.time().unscaledTime, world.graph().ObjectCount(), static_cast<long long>(runner.ErrorLines()),
                o.seed);
    return 0;
}

int RunAutomation(app::Runner& runner) {
    // Replies get their own copy of stdout; anything else that prints to stdout lands on stderr.
    int replyFd = dup(STDOUT_FILENO);
    std::FILE* replies = replyFd >= 0 ? fdopen(replyFd, "w") : nullptr;
    if (!replies || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return Fail("cannot set up the reply stream");
    // A client that goes away ends the session through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    app::Automation automation(runner);
    automation.Serve(std::cin, replies);
    std::fclose(replies);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine({argv + 1, argv + argc}, app::Environment::FromProcess());
    if (!parsed.ok()) {
        std::fprintf(stderr, "island-patrol: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (!o.headless)
        std::fputs("island-patrol: the window comes with the desktop front end; running headless\n", stderr);
    app::Runner runner({o.dataDir, o.saveDir, o.frameTime, o.seed});
    if (std::string error; !Start(runner, o, error)) return Fail(error);
    return o.automation ? RunAutomation(runner) : RunHeadless(runner, o);
}
