/*
 * Global accessors over the TimeState of the current World. The state is looked up afresh on each
 * call, so nothing here holds a clock of its own, and the only fields written are the time scale
 * and the target frame rate.
 */
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/current.h"
#include "engine/util/log.h"

namespace engine::Time {
namespace {
TimeState& State() { return Current<TimeState>::Get(); }
}  // namespace

float DeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float FixedDeltaTime() { return State().fixedDeltaTime; }
float FixedUnscaledDeltaTime() {
    const TimeState& t = State();
    // A 0.02 s step at scale 0.5 lasts 0.04 unscaled seconds; the test avoids dividing by zero.
    return t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
}
float TimeScale() { return State().timeScale; }
void SetTimeScale(float scale) {
    // NaN must be caught here, since it compares false with both bounds and would pass through the
    // clamp.
    if (!std::isfinite(scale)) {
        log::Warning("Time scale ", scale, " refused: it must be a finite number from 0 to ", kMaxTimeScale);
        return;
    }
    if (scale < 0 || scale > kMaxTimeScale)
        log::Warning("Time scale ", scale, " clamped to the range 0 to ", kMaxTimeScale);
    State().timeScale = std::clamp(scale, 0.0f, kMaxTimeScale);
}
double Now() { return State().time; }
double UnscaledNow() { return State().unscaledTime; }
double RealtimeSinceStartup() { return State().unscaledTime; }
int64_t FrameCount() { return State().frameCount; }
int TargetFrameRate() { return State().targetFrameRate; }
void SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

}  // namespace engine::Time
