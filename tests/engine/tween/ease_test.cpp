/*
 * Checks easing curves through properties they share instead of tables of samples: fixed end
 * points, clamped input, mirror symmetry and steady rise, with the overshooting pair measured
 * separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/tween/ease.h"

using engine::Ease;
using engine::Evaluate;

namespace {

// The first and last tests loop over this list, so a new curve is covered there once it is added
// here.
const Ease kAll[] = {Ease::Linear,  Ease::InSine,  Ease::OutSine,    Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                     Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack};

}  // namespace

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsItsInput) {
    for (Ease e : kAll) {
        const int i = static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << i;
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << i;
        EXPECT_EQ(Evaluate(e, -0.5f), Evaluate(e, 0)) << i;
        EXPECT_EQ(Evaluate(e, 1.5f), Evaluate(e, 1)) << i;
    }
}

TEST(Ease, OutCurvesMirrorInCurvesAndInOutCurvesMeetAtTheMiddle) {
    const std::pair<Ease, Ease> mirrors[] = {{Ease::InSine, Ease::OutSine},
                                             {Ease::InQuad, Ease::OutQuad},
                                             {Ease::InCubic, Ease::OutCubic},
                                             {Ease::InBack, Ease::OutBack}};
    // The out curve is the in curve turned half around: OutQuad at 0.25 is 1 - 0.75 * 0.75 =
    // 0.4375. Adding up float steps may miss 1 exactly, but the end points have their own test.
    for (auto [in, out] : mirrors)
        for (float t = 0; t <= 1; t += 0.05f)
            EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5) << static_cast<int>(out) << " at " << t;
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic}) {
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-6) << static_cast<int>(e);
        // Symmetry about the middle: InOutQuad gives 0.125 at a quarter and 0.875 at three
        // quarters.
        EXPECT_NEAR(Evaluate(e, 0.25f) + Evaluate(e, 0.75f), 1, 1e-5) << static_cast<int>(e);
    }
}

TEST(Ease, CurvesRiseSteadilyExceptBackWhichOvershoots) {
    for (Ease e : kAll) {
        // These two leave the range 0 to 1, so they would fail the steady-rise check.
        if (e == Ease::InBack || e == Ease::OutBack) continue;
        float last = 0;
        for (float t = 0.01f; t <= 1; t += 0.01f) {
            EXPECT_GE(Evaluate(e, t), last) << static_cast<int>(e) << " at " << t;
            last = Evaluate(e, t);
        }
    }
    float peak = 0, dip = 0;
    for (float t = 0; t <= 1; t += 0.01f) {
        peak = std::max(peak, Evaluate(Ease::OutBack, t));
        dip = std::min(dip, Evaluate(Ease::InBack, t));
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(dip, -0.1f, 0.01f);
    // The default curve starts fast: past the linear line everywhere inside.
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.3f), 0.3f);
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}
