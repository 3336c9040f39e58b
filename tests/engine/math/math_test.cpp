/*
 * Pins down the conventions of the math types with worked values: rotation order, angle ranges,
 * clamping, rounding and matrix layout. Rotations are mostly checked by turning a known vector,
 * which avoids comparing quaternions directly, where q and -q mean the same turn.
 */
#include <gtest/gtest.h>

#include "engine/math/quat.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Unit vector at an angle from +z towards +x: 0 is forward, 90 is right.
Vec3 Bearing(float deg) { return {std::sin(deg * kDeg2Rad), 0, std::cos(deg * kDeg2Rad)}; }

}  // namespace

TEST(Math, EulerOrderIsZThenXThenY) {
    // Ry * Rx * Rz: a point on +y is first rolled about z, then pitched, then yawed.
    Quat q = Quat::Euler(90, 90, 0);
    // The pitch of 90 takes +z to -y, which the yaw then leaves alone.
    ExpectNear(q * Vec3::Forward(), {0, -1, 0});
    Quat r = Quat::Euler(0, 90, 90);
    // The roll takes +y to -x, and the yaw takes -x to +z.
    ExpectNear(r * Vec3::Up(), {0, 0, 1});
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
}

TEST(Math, EulerRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 200}, {45, 135, 315}};
    for (Vec3 e : cases) ExpectNear(Quat::Euler(e).EulerAngles(), e, 2e-3f);
}

TEST(Math, YawOfShortestRotationFromUpOntoTargetDirection) {
    struct Case { float bearing, yaw; };
    const Case cases[] = {{90, 0}, {-90, 0}, {45, 315}, {-45, 45}, {135, 45}, {-135, 315}, {10, 280}};
    for (Case c : cases) {
        float yaw = Quat::FromToRotation(Vec3::Up(), Bearing(c.bearing)).EulerAngles().y;
        // DeltaAngle makes 359.99 and 0 count as close, which a plain difference would not.
        EXPECT_NEAR(mathf::DeltaAngle(yaw, c.yaw), 0, 1e-2f) << "bearing " << c.bearing;
    }
}

TEST(Math, VectorSlerpTurnsAndInterpolatesLength) {
    // The direction is halfway at 45 degrees and the length is (1 + 3) / 2 = 2.
    ExpectNear(Vec3::Slerp({1, 0, 0}, {0, 0, 3}, 0.5f), Vec3{std::sqrt(0.5f), 0, std::sqrt(0.5f)} * 2);
    ExpectNear(Vec3::Slerp({1, 0, 0}, {2, 0, 0}, 0.5f), {1.5f, 0, 0});
    // Opposite vectors leave the plane of the turn open, so only the length and the right angle
    // are checked.
    Vec3 opposite = Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(opposite.Magnitude(), 1, 1e-4f);
    EXPECT_NEAR(opposite.x, 0, 1e-4f);
    ExpectNear(Vec3::Slerp({1, 0, 0}, {0, 1, 0}, 2.0f), {0, 1, 0});  // t is clamped
}

TEST(Math, LookRotationAndFaceUp) {
    ExpectNear(Quat::LookRotation(Vec3::Right()) * Vec3::Forward(), Vec3::Right());
    EXPECT_NEAR(Quat::LookRotation(Vec3::Right()).EulerAngles().y, 90, 1e-3f);
    Quat up = Quat::LookRotation(Vec3::Up());
    ExpectNear(up * Vec3::Forward(), Vec3::Up());
    EXPECT_NEAR(up.EulerAngles().x, 270, 1e-3f);  // pitch -90
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
}

TEST(Math, ScalarHelpers) {
    // Halves round to the even neighbour: 4.5 to 4, 5.5 to 6.
    EXPECT_EQ(mathf::RoundToInt(4.5f), 4);
    EXPECT_EQ(mathf::RoundToInt(5.5f), 6);
    EXPECT_EQ(mathf::RoundToInt(-2.5f), -2);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(mathf::Repeat(-0.25f, 1), 0.75f);
    // The short way through 360 is +20, not -340.
    EXPECT_FLOAT_EQ(mathf::DeltaAngle(350, 10), 20);
    ExpectNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    ExpectNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 4), {1, 0, 0});
}

TEST(Math, MatricesTransformAndInvert) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    // Scale gives {0, 0, 2}, the yaw turns it to {2, 0, 0}, and the translation adds {1, 2, 3}.
    ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    ExpectNear(m.Inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
    Mat4 view = Mat4::View({0, 0, -10}, Quat::Identity());
    ExpectNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, 10});
}
