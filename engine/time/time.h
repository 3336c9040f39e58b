// Game clocks.
//
// Scaled time = unscaled time x time scale; the scaled clock drives physics steps, named calls, timers,
// coroutines' second-waits, agents and animation; the unscaled clock drives UI fades and most delayed calls.
// Time scale 0 stops every scaled thing (no fixed steps run). While the application is paused no frame runs,
// so no clock advances. Inside OnFixedStep and trigger hooks, DeltaTime() is the fixed step (0.02 s).
// The accessors read the current World's clocks; TimeState is that data.
//
// Limits: the time scale lies in [0, kMaxTimeScale]; SetTimeScale keeps it there (a value outside is clamped
// and a non-finite one ignored, each with a warning). A frame runs at most kMaxFixedStepsPerFrame fixed steps;
// scaled time beyond them is dropped with a warning (once per run of such frames), so a long frame at a high
// time scale slows the simulation down instead of stalling it.
#pragma once

#include <cstdint>

namespace engine {

namespace Time {
inline constexpr float kMaxTimeScale = 100;
inline constexpr int kMaxFixedStepsPerFrame = 100;  ///< 2 s of scaled time at the 0.02 s step
}  // namespace Time

struct TimeState {
    float timeScale = 1.0f;            ///< 0 .. Time::kMaxTimeScale
    float fixedDeltaTime = 0.02f;      ///< s
    float maximumDeltaTime = 1.0f / 3; ///< s, a longer frame (hitch, debugger) is clamped to this
    int targetFrameRate = -1;          ///< frames per second the front end paces to; -1 = as fast as vsync allows

    float deltaTime = 0;               ///< scaled frame time, s
    float unscaledDeltaTime = 0;       ///< s
    double time = 0;                   ///< scaled seconds since start
    double unscaledTime = 0;           ///< unscaled seconds since start (no time passes while paused)
    double fixedTime = 0;              ///< scaled seconds of completed fixed steps
    int64_t frameCount = 0;
    bool inFixedStep = false;
    bool inEndOfFrame = false;         ///< while the end-of-frame coroutines run
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
/// The fixed step measured on the unscaled clock (fixed step / time scale; the fixed step at scale 0).
float FixedUnscaledDeltaTime();
float TimeScale();
/// Clamped to [0, kMaxTimeScale]; NaN and infinities leave the scale as it is; either with a warning.
void SetTimeScale(float scale);
double Now();           ///< scaled seconds since start
double UnscaledNow();   ///< unscaled seconds since start
double RealtimeSinceStartup();
int64_t FrameCount();
int TargetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

}  // namespace engine
