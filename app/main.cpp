// island-patrol: parses the command line and runs the game in its window, headless, as an automation server
// (with or without the window) or for one screenshot.
//
// Without --headless the window opens when a display gives one with OpenGL 3.3; when none does, the run says
// why on stderr and goes on headless. --screenshot draws without a display (the offscreen driver).
//
// Exit codes: 0 done; 1 the game could not start (data or save folder unusable, scene refused, no OpenGL for
// a screenshot) or the screenshot could not be written; 2 bad command line; 3 the game ran, but at the end
// the store could not save everything (a full disk, a read-only save folder): the unsaved changes are lost,
// and stderr says how many and why.
//
// A file-size limit (ulimit -f) does not kill the game: SIGXFSZ is ignored, so the write fails and is reported
// like a full disk.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include <memory>

#include "app/automation.h"
#include "app/command_line.h"
#include "app/desktop.h"
#include "app/runner.h"
#include "engine/world/world.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"

namespace {

constexpr int kExitNotSaved = 3;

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

void PrintSummary(app::Runner& runner, const app::Options& o) {
    engine::World& world = runner.world();
    std::printf("scene: %s\nframes: %lld\nsimulated seconds: %.3f\nobjects: %zu\nerror lines: %lld\nseed: %u\n",
                world.scenes().activeSceneName().c_str(), static_cast<long long>(world.time().frameCount),
                world.time().unscaledTime, world.graph().ObjectCount(), static_cast<long long>(runner.ErrorLines()),
                o.seed);
}

/// The last commit of a run that started; `code` unless it fails, and then kExitNotSaved with the reason.
int SaveAtExit(app::Runner& runner, int code) {
    engine::KeyValueStore& store = runner.world().store();
    const size_t pending = store.PendingChanges();
    if (store.Save()) return code;
    std::fprintf(stderr, "island-patrol: cannot save (%s): %zu changes are not saved and will be lost\n",
                 store.SaveFailure().empty() ? "no store file" : store.SaveFailure().c_str(), pending);
    return kExitNotSaved;
}

/// `defaultFrames` when the command line names no length.
int RunHeadless(app::Runner& runner, const app::Options& o, int64_t defaultFrames) {
    runner.Step(o.frames.value_or(defaultFrames));
    PrintSummary(runner, o);
    return SaveAtExit(runner, 0);
}

int RunScreenshot(app::Runner& runner, frontend::Frontend& fe, const app::Options& o) {
    std::string error;
    if (!app::RunScreenshot(runner, fe, o.frames.value_or(1), o.screenshot, error)) return Fail(error);
    PrintSummary(runner, o);
    std::printf("screenshot: %s (%dx%d)\n", o.screenshot.c_str(), fe.window().drawableWidth(),
                fe.window().drawableHeight());
    return SaveAtExit(runner, 0);
}

int RunWindow(app::Runner& runner, frontend::Frontend& fe, const app::Options& o) {
    app::RunWindow(runner, fe, o.frames);
    PrintSummary(runner, o);
    return SaveAtExit(runner, 0);
}

/// The front end when this run wants one and a display (or, for screenshots, the offscreen driver) gives it.
std::unique_ptr<frontend::Frontend> OpenFrontend(app::Runner& runner, const app::Options& o, std::string& error) {
    const bool screenshot = !o.screenshot.empty();
    if (o.headless && !screenshot) return nullptr;
    frontend::FrontendConfig config;
    config.window.visible = !screenshot;
    config.window.offscreenFirst = screenshot;
    config.window.vsync = !screenshot;
    config.audio = !screenshot;
    auto fe = frontend::Frontend::Create(runner.world(), config, error);
    if (fe) std::fprintf(stderr, "island-patrol: %s\n", fe->Describe().c_str());
    return fe;
}

int RunAutomation(app::Runner& runner, frontend::Frontend* fe) {
    // Replies get their own copy of stdout; anything else that prints to stdout lands on stderr.
    int replyFd = dup(STDOUT_FILENO);
    std::FILE* replies = replyFd >= 0 ? fdopen(replyFd, "w") : nullptr;
    if (!replies || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return Fail("cannot set up the reply stream");
    // A client that goes away ends the session through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    app::Automation automation(runner);
    app::RegisterScreenshotCommand(automation, fe);
    // Automation drives the input and the pauses: the window only shows the frames.
    if (fe) app::AttachFrontend(runner, *fe, {.input = false, .pauseOnFocusLoss = false});
    automation.Serve(std::cin, replies);
    std::fclose(replies);
    return SaveAtExit(runner, 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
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
    app::Runner runner({o.dataDir, o.saveDir, o.frameTime, o.seed});
    std::string error;
    std::unique_ptr<frontend::Frontend> fe = OpenFrontend(runner, o, error);
    if (!fe && !o.screenshot.empty()) return Fail("cannot draw the screenshot: " + error);
    // Asked for the window but none can open: play the start of the game headless and say what happened.
    const bool fallback = !fe && !o.headless;
    const int64_t defaultFrames = fallback ? static_cast<int64_t>(20.0 / o.frameTime) : 1;
    if (fallback) {
        const double seconds = static_cast<double>(o.frames.value_or(defaultFrames)) * o.frameTime;
        std::fprintf(stderr, "island-patrol: no window (%s); running %.3g s headless\n", error.c_str(), seconds);
    }
    if (!Start(runner, o, error)) return Fail(error);
    if (o.automation) return RunAutomation(runner, fe.get());
    if (!fe) return RunHeadless(runner, o, defaultFrames);
    return o.screenshot.empty() ? RunWindow(runner, *fe, o) : RunScreenshot(runner, *fe, o);
}
