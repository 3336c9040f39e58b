/*
 * Tests the shape geometry directly, with no world or scene objects. A table runs pairs of shapes
 * through Intersect, and further tests look at the contact points and at rays against shapes and
 * bounding boxes. The expected numbers are worked out from half extents, radii and centre
 * distances, so each can be checked by hand.
 */
#include <gtest/gtest.h>

#include "engine/physics/shapes.h"

using namespace engine;

namespace {

// Shape::Box takes half extents, so {1, 1, 1} puts the faces at -1 and 1.
const Shape kUnitBox = Shape::Box({}, Quat::Identity(), {1, 1, 1});  // 2 m cube at the origin

// The normal points from b towards a: a sphere at x = 2 against one at x = 0.5 gives {1, 0, 0}.
// Swapping the two shapes flips it.
struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlap;
    // A row with overlap true and depth 0 leaves the exact depth and normal open, but the depth
    // must still be above zero.
    float depth;  // checked when they overlap and depth > 0
    Vec3 normal;
};

}  // namespace

TEST(Shapes, IntersectAnswersForEveryKindOfPair) {
    // Turned by 45 degrees, a box of half extent 1 reaches √2, about 1.414, along y. Two such
    // ridges touch up to 2.828 apart, so centres 2.9 apart are clear and 2.7 apart overlap.
    const Quat diamondZ = Quat::Euler(0, 0, 45), diamondX = Quat::Euler(45, 0, 0);
    // For a sphere centre inside a box, the depth is the way out through the nearest face plus the
    // radius: at y = 0.8 that is 0.2 + 0.5 = 0.7. Skew capsules compare the gap between their axes
    // with the sum of the radii: 1 - 0.9 = 0.1.
    const OverlapCase cases[] = {
        {"spheres apart", Shape::Sphere({}, 1), Shape::Sphere({2.1f, 0, 0}, 1), false, 0, {}},
        {"spheres overlap", Shape::Sphere({2, 0, 0}, 1), Shape::Sphere({0.5f, 0, 0}, 1), true, 0.5f, {1, 0, 0}},
        {"sphere at a turned box's corner", Shape::Sphere({1.5f, 0, 0}, 0.2f),
         Shape::Box({}, Quat::Euler(0, 45, 0), {1, 1, 1}), true, 0, {}},
        {"sphere beside an upright box", Shape::Sphere({1.5f, 0, 0}, 0.2f), kUnitBox, false, 0, {}},
        {"sphere sunk into the top", Shape::Sphere({0, 1.4f, 0}, 0.5f), kUnitBox, true, 0.1f, {0, 1, 0}},
        {"sphere centre inside, nearest face up", Shape::Sphere({0.1f, 0.8f, 0}, 0.5f), kUnitBox, true, 0.7f, {0, 1, 0}},
        {"box first turns the normal", kUnitBox, Shape::Sphere({0, 1.4f, 0}, 0.5f), true, 0.1f, {0, -1, 0}},
        {"capsule across the top, ends outside", Shape::Capsule({-3, 1.4f, 0}, {3, 1.4f, 0}, 0.5f), kUnitBox, true,
         0.1f, {0, 1, 0}},
        {"capsule just above the top", Shape::Capsule({-3, 1.6f, 0}, {3, 1.6f, 0}, 0.5f), kUnitBox, false, 0, {}},
        {"skew capsules touching", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         Shape::Capsule({0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f), true, 0.1f, {0, -1, 0}},
        {"skew capsules clear", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         Shape::Capsule({0, 1.1f, -2}, {0, 1.1f, 2}, 0.5f), false, 0, {}},
        {"boxes face to face", Shape::Box({0, 1.9f, 0}, Quat::Identity(), {1, 1, 1}), kUnitBox, true, 0.1f, {0, 1, 0}},
        // Ridges crossing at right angles: only the axis across both edges separates them.
        {"crossed ridges apart", Shape::Box({}, diamondZ, {1, 1, 1}), Shape::Box({0, 2.9f, 0}, diamondX, {1, 1, 1}),
         false, 0, {}},
        {"crossed ridges touching", Shape::Box({}, diamondZ, {1, 1, 1}), Shape::Box({0, 2.7f, 0}, diamondX, {1, 1, 1}),
         true, 0, {}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked once without a contact and once with one, because both forms must give the same
        // answer.
        EXPECT_EQ(Intersect(c.a, c.b), c.overlap);
        Contact contact;
        ASSERT_EQ(Intersect(c.a, c.b, &contact), c.overlap);
        if (!c.overlap) continue;
        EXPECT_GT(contact.depth, 0);
        EXPECT_GE(contact.pointCount, 1);
        if (c.depth > 0) {
            EXPECT_NEAR(contact.depth, c.depth, 1e-3f);
            EXPECT_NEAR(Vec3::Distance(contact.normal, c.normal), 0, 1e-3f);
        }
    }
}

TEST(Shapes, ContactPointsSpanTheTouchingFeatures) {
    Shape ground = Shape::Box({0, -0.5f, 0}, Quat::Identity(), {50, 0.5f, 50});
    Contact c;
    // The upper box's bottom lies at 0.49 - 0.5 = -0.01, just below the ground's top at 0. The
    // mean of the points below shows that they lie on that bottom face and are centred.
    ASSERT_TRUE(Intersect(Shape::Box({0, 0.49f, 0}, Quat::Identity(), {0.5f, 0.5f, 0.5f}), ground, &c));
    EXPECT_EQ(c.pointCount, 4) << "the four bottom corners";
    Vec3 sum;
    for (int i = 0; i < c.pointCount; ++i) sum += c.points[i];
    EXPECT_NEAR(Vec3::Distance(sum / 4.0f, {0, -0.01f, 0}), 0, 1e-4f);
    // The same Contact is used again, so Intersect must replace the old point count and not add to
    // it.
    ASSERT_TRUE(Intersect(Shape::Capsule({-1, 0.29f, 0}, {1, 0.29f, 0}, 0.3f), ground, &c));
    EXPECT_EQ(c.pointCount, 2) << "a capsule lying flat touches at both ends";
}

TEST(Shapes, RaysEnterTheNearestSurface) {
    float d;
    Vec3 n;
    Shape turned = Shape::Box({}, Quat::Euler(0, 45, 0), {1, 1, 1});
    ASSERT_TRUE(RayIntersect(turned, {-5, 0, 0}, {1, 0, 0}, 10, d, n));
    EXPECT_NEAR(d, 5 - std::sqrt(2.0f), 1e-4f) << "meets the corner edge";
    // The ray passes 0.2 above the cap's centre at y = 1. Half the chord is √(0.5² - 0.2²), about
    // 0.458, so it enters at 4.542, where the normal's y is 0.2 / 0.5 = 0.4.
    ASSERT_TRUE(RayIntersect(Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 1.2f, -5}, {0, 0, 1}, 10, d, n));
    EXPECT_NEAR(d, 5 - std::sqrt(0.25f - 0.04f), 1e-4f) << "through the upper cap";
    EXPECT_NEAR(n.y, 0.4f, 1e-4f);
    EXPECT_FALSE(RayIntersect(Shape::Sphere({0, 0, 10}, 1), {}, {0, 0, 1}, 8.9f, d, n)) << "beyond the length";
    EXPECT_FALSE(RayIntersect(Shape::Sphere({}, 1), {}, {0, 0, 1}, 10, d, n)) << "from inside";
    Aabb box{{-1, -1, -1}, {1, 1, 1}};
    // The near face at x = -1 is 4 away from the start, between the two lengths tried.
    EXPECT_TRUE(box.RayHits({-5, 0, 0}, {1, 0, 0}, 4.5f));
    EXPECT_FALSE(box.RayHits({-5, 0, 0}, {1, 0, 0}, 3.5f));
    EXPECT_FALSE(Aabb::Empty().Overlaps(box));
}
