// Easing curves: progress 0..1 in, eased progress out.
//
// Every curve maps 0 to 0 and 1 to 1; the Back curves overshoot on the way (OutBack peaks near 1.1), so
// whoever mixes values with the result must accept progress outside 0..1. Formulas are the usual Penner
// ones; the game only needs them to look right, and the end values are exact because a tween sets its
// exact end value on its last step whatever the curve says.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
};

/// Eased progress of linear progress `t` (clamped to 0..1 first).
float Evaluate(Ease ease, float t);

}  // namespace engine
