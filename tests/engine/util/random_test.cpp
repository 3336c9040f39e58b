/*
 * Checks the random generator in two ways: through scripted raw values between 0 and 1, which make
 * a draw's result exact, and through fixed seeds, which make whole sequences repeatable. A
 * scripted value is used up by the next draw in place of the generator's output and leaves the
 * generator where it was, so draws after the script continue the seeded sequence. Statistical
 * tests then check bounds and spread over many draws. The last test works on the process-wide
 * instance and seeds it again at its end.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/util/random.h"

using namespace engine;

TEST(Random, ScriptForcesTheExtremesOfEachRange) {
    Random r;
    // An int draw is min + floor(raw * span), held below max. For 0 to 10, 0.999999 gives 9.99999
    // and so 9, and 0.5 gives 5.
    r.Script({0.0, 1.0, 0.999999, 0.5});
    EXPECT_EQ(r.Range(0, 10), 0);
    EXPECT_EQ(r.Range(0, 10), 9);  // raw 1 still stays below the exclusive max
    EXPECT_EQ(r.Range(0, 10), 9);
    EXPECT_EQ(r.Range(0, 10), 5);

    r.Script({0.0, 0.5, 1.0});  // lane side: {-1, 0, 1}
    EXPECT_EQ(r.Range(-1, 2), -1);
    // 0.5 * 3 = 1.5, floored to 1, and -1 + 1 = 0.
    EXPECT_EQ(r.Range(-1, 2), 0);
    EXPECT_EQ(r.Range(-1, 2), 1);

    r.Script({0.0, 1.0, 0.5, 1.0, 0.0, 1.0, 1.0});
    // A float draw is min + raw * (max - min), so raw 0.5 between 1 and 3 gives 2.
    EXPECT_EQ(r.Range(1.0f, 3.0f), 1.0f);
    EXPECT_EQ(r.Range(1.0f, 3.0f), 3.0f);  // float ranges include max
    EXPECT_EQ(r.Range(1.0f, 3.0f), 2.0f);
    EXPECT_EQ(r.Range(-3.1f, 0.1f), 0.1f);
    EXPECT_EQ(r.Value(), 0.0f);
    EXPECT_EQ(r.Value(), 1.0f);
    EXPECT_EQ(r.Range(0.3f, 0.2f), 0.2f);  // reversed ends still bound the result

    r.Script({1.0, 0.0});
    // The span here is 2^32 - 1, which overflows an int; the mapping has to be computed in a wider
    // type.
    EXPECT_EQ(r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::min());
}

TEST(Random, ScriptedValuesAreClampedAndEmptyIntRangesDrawNothing) {
    Random r;
    // Values below 0 count as 0, values above 1 as 1, and NaN as 0.
    r.Script({-2.0, 7.0, std::numeric_limits<double>::quiet_NaN(), 0.25});
    EXPECT_EQ(r.Value(), 0.0f);
    EXPECT_EQ(r.Value(), 1.0f);
    EXPECT_EQ(r.Range(0, 4), 0);
    EXPECT_EQ(r.Range(5, 5), 5);   // empty: keeps the 0.25 queued
    // Reversed int ends also count as empty and return min without using up a queued value.
    EXPECT_EQ(r.Range(5, 3), 5);
    EXPECT_EQ(r.Range(0, 4), 1);   // the 0.25
}

TEST(Random, ScriptLeavesTheGeneratorWhereItWas) {
    Random plain(7);
    Random scripted(7);
    scripted.Script({0.5, 0.5});
    EXPECT_EQ(scripted.Range(0, 100), 50);
    EXPECT_EQ(scripted.Range(0.0f, 2.0f), 1.0f);
    // With both scripted values used up, the sixth-from-now draws must match a generator that has
    // drawn nothing yet.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scripted.Range(0, 1000000), plain.Range(0, 1000000));

    scripted.Script({0.0, 0.0});
    // Clearing drops the two queued zeros. Both generators have made five real draws by now, so
    // the next values match.
    scripted.ClearScript();
    EXPECT_EQ(scripted.Value(), plain.Value());
}

TEST(Random, FixedSeedGivesTheSameNumbersOnEveryLibrary) {
    // The first raw outputs of mt19937 at seed 5489 are fixed by the standard: 3499211612, 581869302,
    // 3890346734, 3586334585, 545404204. Range maps raw * span / 2^32; Value maps raw / (2^32 - 1).
    Random r;
    // The order of draws matters, and a braced list is evaluated left to right. 3499211612 * 100 /
    // 2^32 is about 81.5, which floors to 81.
    const std::array<int, 4> ints = {r.Range(0, 100), r.Range(0, 100), r.Range(0, 100), r.Range(0, 100)};
    EXPECT_EQ(ints, (std::array<int, 4>{81, 13, 90, 83}));
    // The fifth raw output, showing that the four int draws used exactly one output each.
    EXPECT_EQ(r.Value(), static_cast<float>(545404204.0 / 4294967295.0));

    r.Seed(Random::kDefaultSeed);
    EXPECT_EQ(r.Range(0, 100), 81);
    r.Seed(99);
    Random same(99);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(r.Range(-1000, 1000), same.Range(-1000, 1000));
        ASSERT_EQ(r.Range(0.0f, 360.0f), same.Range(0.0f, 360.0f));
        // Sphere draws repeat until a point fits, so they use a varying number of outputs. Both
        // generators must still stay in step.
        ASSERT_EQ(r.OnUnitSphere(), same.OnUnitSphere());
    }
}

TEST(Random, DrawsStayInsideTheirRangesAndCoverThem) {
    Random r(2024);
    std::array<int, 10> buckets{};
    std::array<int, 3> lanes{};
    // The ends start swapped, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const int b = r.Range(0, 10);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 10);
        ++buckets[static_cast<size_t>(b)];
        const int lane = r.Range(-1, 2);
        ASSERT_TRUE(lane >= -1 && lane <= 1);
        ++lanes[static_cast<size_t>(lane + 1)];
        const float v = r.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float pitch = r.Range(0.5f, 1.5f);
        ASSERT_TRUE(pitch >= 0.5f && pitch <= 1.5f) << pitch;
        const int wide = r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
    }
    // 100000 draws over 10 buckets average 10000 with a standard deviation near 95, so 500 is a
    // wide margin.
    for (int count : buckets) EXPECT_NEAR(count, 10000, 500);
    // A third of 100000, with a standard deviation near 149.
    for (int count : lanes) EXPECT_NEAR(count, 33333, 1000);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, PointsInAndOnTheUnitShapes) {
    Random r(3);
    float maxCircle = 0, maxSphere = 0;
    for (int i = 0; i < 20000; ++i) {
        const float c = r.InsideUnitCircle().Magnitude();
        const float s = r.InsideUnitSphere().Magnitude();
        ASSERT_LE(c, 1.0f);
        ASSERT_LE(s, 1.0f);
        ASSERT_NEAR(r.OnUnitSphere().Magnitude(), 1.0f, 1e-6f);
        maxCircle = std::max(maxCircle, c);
        maxSphere = std::max(maxSphere, s);
    }
    // Getting close to the rim shows that the points fill the shape and not just its middle.
    EXPECT_GT(maxCircle, 0.99f);
    EXPECT_GT(maxSphere, 0.99f);

    // A scripted point outside the shape is rejected and the next one is taken.
    r.Script({1.0, 1.0, 1.0, 0.5});
    // Raw values map to 2 * raw - 1. The first pair becomes (1, 1), with length 1.41, and is
    // rejected; the second becomes (1, 0).
    EXPECT_EQ(r.InsideUnitCircle(), (Vec2{1.0f, 0.0f}));
    r.Script({0.5, 0.5, 0.5, 0.5, 1.0, 0.5});  // the centre has no direction
    EXPECT_EQ(r.OnUnitSphere(), (Vec3{0.0f, 1.0f, 0.0f}));
    r.Script({0.0, 0.5, 0.5});
    // A point exactly on the surface counts as inside.
    EXPECT_EQ(r.InsideUnitSphere(), (Vec3{-1.0f, 0.0f, 0.0f}));
}

TEST(Random, GlobalGeneratorIsOneInstance) {
    GlobalRandom().Seed(11);
    GlobalRandom().Script({1.0});
    // Raw 1 would reach 3, the exclusive end, so the result is held at 2.
    EXPECT_EQ(GlobalRandom().Range(0, 3), 2);
    Random fresh(11);
    // The scripted draw did not advance the generator, so its first real draw equals that of a
    // fresh one. This holds only if both calls reach the same object.
    EXPECT_EQ(GlobalRandom().Range(0, 1000), fresh.Range(0, 1000));
    // The instance outlives this test, so the seed must not leak into later users.
    GlobalRandom().Seed(Random::kDefaultSeed);
}
