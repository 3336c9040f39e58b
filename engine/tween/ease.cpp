/*
 * Turns linear progress into eased progress with one stateless formula per curve; the Out curves
 * are their In curves run backwards through u.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/vec.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;  // the classic Back overshoot, about 10 %

float Cube(float t) { return t * t * t; }

}  // namespace

float Evaluate(Ease ease, float t) {
    t = mathf::Clamp01(t);
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - u * u;
        // The halves meet in the middle: at t = 0.5 the second gives 1 - 2 * 0.25 = 0.5, so the
        // value does not jump.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic: return Cube(t);
        case Ease::OutCubic: return 1 - Cube(u);
        case Ease::InOutCubic: return t < 0.5f ? 4 * Cube(t) : 1 - 4 * Cube(u);
        case Ease::InBack: return (kBack + 1) * Cube(t) - kBack * t * t;
        case Ease::OutBack: return 1 - ((kBack + 1) * Cube(u) - kBack * u * u);
    }
    // A value outside the enumerators ends here and moves linearly.
    return t;
}

}  // namespace engine
