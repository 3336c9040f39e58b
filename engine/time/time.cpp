#include "engine/time/time.h"

#include "engine/core/current.h"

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
    return t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
}
float TimeScale() { return State().timeScale; }
void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Now() { return State().time; }
double UnscaledNow() { return State().unscaledTime; }
double RealtimeSinceStartup() { return State().unscaledTime; }
int64_t FrameCount() { return State().frameCount; }
int TargetFrameRate() { return State().targetFrameRate; }
void SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

}  // namespace engine::Time
