#include "app/desktop.h"

#include <SDL2/SDL.h>

#include "app/automation.h"
#include "app/runner.h"
#include "engine/world/world.h"
#include "engine/time/time.h"

namespace app {
namespace {

constexpr int kFallbackFrameRate = 60;

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void AttachFrontend(Runner& runner, frontend::Frontend& fe, frontend::EventPolicy policy) {
    runner.SetFrameHooks({[&fe, policy] { fe.PumpEvents(policy); }, [&fe] { fe.DrawFrame(); },
                          [&fe] { fe.Present(); }});
}

int64_t RunWindow(Runner& runner, frontend::Frontend& fe, std::optional<int64_t> frames) {
    engine::World& world = runner.world();
    // The loop pumps events itself, so it can stop at once when the window closes.
    runner.SetFrameHooks({{}, [&fe] { fe.DrawFrame(); }, [&fe] { fe.Present(); }});
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    int64_t ran = 0;
    while ((!frames || ran < *frames) && fe.PumpEvents()) {
        const uint64_t start = SDL_GetPerformanceCounter();
        if (world.paused()) {
            fe.DrawPaused();
            fe.Present();
            // Nothing moves while paused: wait for the window instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        runner.RunFrame((start - last) / ticksPerSecond);
        last = start;
        ++ran;
        const int target = engine::Time::TargetFrameRate();
        const int fps = target > 0 ? target : (fe.window().vsync() ? 0 : kFallbackFrameRate);
        if (fps > 0) {
            const double spent = (SDL_GetPerformanceCounter() - start) / ticksPerSecond;
            const double wait = 1.0 / fps - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    // Closing is an application pause: the game saves what it saves on pause, and the store commits.
    world.SetPaused(true);
    runner.SetFrameHooks({});
    return ran;
}

bool RunScreenshot(Runner& runner, frontend::Frontend& fe, int64_t frames, const std::string& path,
                   std::string& error) {
    AttachFrontend(runner, fe, {.input = false, .pauseOnFocusLoss = false});
    runner.Step(frames);
    runner.SetFrameHooks({});
    return fe.Screenshot(path, error);
}

void RegisterScreenshotCommand(Automation& automation, frontend::Frontend* fe) {
    automation.Register("screenshot", [fe](const Request& req) {
        if (!fe)
            throw CommandError(
                "no window: screenshots need the front end (start without --headless, on a display or with "
                "SDL_VIDEODRIVER=offscreen)");
        std::string path = req.String("path");
        if (!EndsWith(path, ".png")) throw CommandError("\"path\" must name a .png file");
        std::string error;
        if (!fe->Screenshot(path, error)) throw CommandError(error);
        return engine::Value::Object{
            {"path", path}, {"width", fe->window().drawableWidth()}, {"height", fe->window().drawableHeight()}};
    });
}

}  // namespace app
