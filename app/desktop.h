// Desktop: the game with its window: the frame hooks, the window loop, the screenshot run and the
// automation's "screenshot" command. Everything SDL and GL stays behind frontend::Frontend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/frontend.h"

namespace app {

class Automation;
class Runner;

/// Hooks the front end into every frame the runner runs: events first, drawing at step 11, showing after.
void AttachFrontend(Runner& runner, frontend::Frontend& frontend, frontend::EventPolicy policy);

/// Plays in the window until it is closed, or until `frames` frames ran when given. Frames take the real
/// time since the last one (the world clamps long hitches), paced by vsync, or by the game's target frame
/// rate when it sets one (60 per second without either). While paused the frozen frame shows a notice.
/// Ends with the application pause (pause hooks, store commit). Returns the frames that ran.
int64_t RunWindow(Runner& runner, frontend::Frontend& frontend, std::optional<int64_t> frames);

/// Runs `frames` frames of the fixed frame time, drawing each, then writes the last one to `path`.
bool RunScreenshot(Runner& runner, frontend::Frontend& frontend, int64_t frames, const std::string& path,
                   std::string& error);

/// "screenshot" {"path": "x.png"}: the current state drawn and written as a PNG (the path must end in
/// ".png"). Without a front end (headless, or no display) it replies with an error that says why.
void RegisterScreenshotCommand(Automation& automation, frontend::Frontend* frontend);

}  // namespace app
