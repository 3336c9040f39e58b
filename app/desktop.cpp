#include "app/desktop.h"

#include <SDL2/SDL.h>

#include "app/automation.h"
#include "app/runner.h"
#include "engine/world/world.h"

namespace app {
namespace {

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail. The match is case-sensitive: "x.PNG" does not end with ".png".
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
    const double frameTime = runner.config().frameTime;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto frameTicks = static_cast<uint64_t>(frameTime * ticksPerSecond);
    uint64_t due = SDL_GetPerformanceCounter();
    int64_t ran = 0;
    while ((!frames || ran < *frames) && fe.PumpEvents() && !world.quitRequested()) {
        uint64_t now = SDL_GetPerformanceCounter();
        if (world.paused()) {
            fe.DrawPaused();
            fe.Present();
            // Nothing moves while paused: wait for the window instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            due = SDL_GetPerformanceCounter();
            continue;
        }
        // Vsync alone does not pace: some drivers (offscreen, some compositors) return from the swap at once.
        if (now < due) {
            const double wait = (due - now) / ticksPerSecond;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
            continue;
        }
        runner.RunFrame(frameTime);
        ++ran;
        due += frameTicks;
        // Behind by more than a frame (a hitch, a slow machine): go on from now rather than race to catch up.
        now = SDL_GetPerformanceCounter();
        if (now > due + frameTicks) due = now;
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

// fe may be null at registration, as each request checks it; otherwise it must stay alive as long
// as the command can be called.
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
