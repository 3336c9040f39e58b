// TweenDriver: what a tween moves. The manager owns the timing (delay, loops, ease, clock, callbacks); a
// driver only reads the start value when the tween starts and writes the value for a given progress.
// Drivers are made by the factories of engine/tween/tween.h; game code never sees one.
#pragma once

namespace engine {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// Reads the start value; called once, when the tween starts (after its delay). With `relative` the end
    /// given at creation is an offset from that start.
    virtual void Capture(bool relative) = 0;
    /// Writes the value at eased progress `eased`. `raw` is the linear progress of the pass, 0..1, measured
    /// forward (a yoyo pass going back runs it from 1 to 0); at exactly 0 or 1 the driver writes its exact
    /// start or end value, so tweens land exactly whatever the curve's rounding.
    virtual void Apply(float eased, float raw) = 0;
};

}  // namespace engine
