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

/// Plays in the window until it is closed, the game asks to quit, or `frames` frames ran when given. Every
/// frame lasts the runner's frame time of game time (as headless frames do, so a run's frames and simulated
/// seconds agree), and frames are paced to the clock: one per frame time of real time. A machine too slow to
/// keep up plays slower instead of skipping. While paused the frozen frame shows a notice.
/// Ends with the application pause (pause hooks, store commit). Returns the frames that ran.
int64_t RunWindow(Runner& runner, frontend::Frontend& frontend, std::optional<int64_t> frames);

/// Runs `frames` frames of the fixed frame time, drawing each, then writes the last one to `path`.
bool RunScreenshot(Runner& runner, frontend::Frontend& frontend, int64_t frames, const std::string& path,
                   std::string& error);

/// "screenshot" {"path": "x.png"}: the current state drawn and written as a PNG (the path must end in
/// ".png"). Without a front end (headless, or no display) it replies with an error that says why.
void RegisterScreenshotCommand(Automation& automation, frontend::Frontend* frontend);

}  // namespace app
