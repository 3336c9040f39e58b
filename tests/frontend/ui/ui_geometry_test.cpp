// Fill shapes and text placement in an element's unit square: what a filled image shows for each method,
// origin and direction, and where an aligned block of text sits.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/ui_geometry.h"

using engine::FillMethod;
using engine::ImageType;
using engine::TextAnchor;
using engine::Vec2;
using frontend::FillSpec;

namespace {

// Measures the triangles that FillTriangles returns for a fill, and the position AlignBlock gives
// a block of text, in a unit square whose y grows upwards. Area and Covers both read the points in
// threes: the first gives the total size, the second tells whether a point lies in some triangle.
// The table test needs both, because a fill of the right size could still start from the wrong
// side or turn the wrong way. The later tests check the angle of a radial sweep, its steady
// growth, and blocks larger than the square.
float Area(const std::vector<Vec2>& t) {
    float a = 0;
    // Writing the bound as i + 2 < size keeps an empty list from wrapping the unsigned size.
    // Taking the absolute value per triangle makes winding irrelevant, and overlapping triangles
    // count twice, so double cover shows as too much area.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        a += std::abs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) - (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) / 2;
    return a;
}

// A point is inside when it is not on opposite sides of two edges, whichever way the triangle
// winds.
bool Covers(const std::vector<Vec2>& t, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        float d1 = side(t[i], t[i + 1], p), d2 = side(t[i + 1], t[i + 2], p), d3 = side(t[i + 2], t[i], p);
        // A zero sets neither flag, so a point on an edge or a corner counts as covered. The empty
        // radial case relies on this: even a flat triangle with a corner at the centre would cover
        // {0.5, 0.5} and fail.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

struct FillCase {
    const char* name;
    // Filled in the order type, method, origin, clockwise, amount.
    FillSpec fill;
    // The expected share of the unit square. In the Filled rows it equals the amount, but a radial
    // fill matches only at symmetric angles: 1/16 of a turn from the bottom covers about 0.052,
    // not 0.0625.
    float area;
    std::vector<Vec2> inside, outside;
};

TEST(FillTriangles, EachMethodShowsItsShareFromItsOrigin) {
    const FillCase cases[] = {
        {"simple ignores the amount", {ImageType::Simple, FillMethod::Horizontal, 0, true, 0.2f}, 1, {{0.9f, 0.9f}}, {}},
        {"horizontal from the left", {ImageType::Filled, FillMethod::Horizontal, 0, true, 0.3f}, 0.3f,
         {{0.1f, 0.5f}, {0.29f, 0.9f}}, {{0.31f, 0.5f}}},
        {"horizontal from the right", {ImageType::Filled, FillMethod::Horizontal, 1, true, 0.3f}, 0.3f,
         {{0.9f, 0.5f}}, {{0.6f, 0.5f}}},
        {"vertical from the bottom", {ImageType::Filled, FillMethod::Vertical, 0, true, 0.75f}, 0.75f,
         {{0.5f, 0.7f}}, {{0.5f, 0.8f}}},
        {"vertical from the top", {ImageType::Filled, FillMethod::Vertical, 1, true, 0.25f}, 0.25f,
         {{0.5f, 0.9f}}, {{0.5f, 0.6f}}},
        // A clock hand from six o'clock: a quarter turn clockwise sweeps the lower left quadrant.
        {"radial 360 from the bottom, clockwise", {ImageType::Filled, FillMethod::Radial360, 0, true, 0.25f}, 0.25f,
         {{0.25f, 0.25f}, {0.1f, 0.45f}}, {{0.75f, 0.25f}, {0.25f, 0.75f}}},
        {"radial 360 from the bottom, counter-clockwise", {ImageType::Filled, FillMethod::Radial360, 0, false, 0.25f},
         0.25f, {{0.75f, 0.25f}}, {{0.25f, 0.25f}}},
        {"radial 360 from the top, half", {ImageType::Filled, FillMethod::Radial360, 2, true, 0.5f}, 0.5f,
         {{0.75f, 0.5f}, {0.9f, 0.9f}}, {{0.25f, 0.5f}}},
        {"radial 360 full", {ImageType::Filled, FillMethod::Radial360, 1, true, 1}, 1, {{0.01f, 0.01f}, {0.99f, 0.5f}}, {}},
        {"radial 360 empty", {ImageType::Filled, FillMethod::Radial360, 1, true, 0}, 0, {}, {{0.5f, 0.5f}}},
        // Around the bottom edge's midpoint, from along the edge on the left, up over the top.
        {"radial 180 from the bottom", {ImageType::Filled, FillMethod::Radial180, 0, true, 0.5f}, 0.5f,
         {{0.25f, 0.5f}, {0.1f, 0.05f}}, {{0.75f, 0.5f}}},
        {"radial 90 from the bottom-left corner", {ImageType::Filled, FillMethod::Radial90, 0, true, 0.5f}, 0.5f,
         {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"radial 90 from the top-right corner", {ImageType::Filled, FillMethod::Radial90, 2, true, 0.5f}, 0.5f,
         {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> t = frontend::FillTriangles(c.fill);
        EXPECT_NEAR(Area(t), c.area, 1e-4f);
        for (Vec2 p : c.inside) EXPECT_TRUE(Covers(t, p)) << p.x << ", " << p.y;
        for (Vec2 p : c.outside) EXPECT_FALSE(Covers(t, p)) << p.x << ", " << p.y;
        // Corners must stay within the square, so a radial hand has to end at the border instead
        // of sweeping a full circle.
        for (Vec2 p : t) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 1);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 1);
        }
    }
}

TEST(FillTriangles, TheSweepGrowsWithTheAmountAsAClockHand) {
    // Not the area: a hand at 1/8 of a turn from the bottom points at the lower left corner.
    std::vector<Vec2> eighth = frontend::FillTriangles({ImageType::Filled, FillMethod::Radial360, 0, true, 0.125f});
    EXPECT_NEAR(Area(eighth), 0.125f, 1e-4f);
    // From the centre this point lies 0.2 left and 0.45 down, short of the diagonal to the corner.
    // The next one lies 0.45 left and 0.2 down, past the diagonal.
    EXPECT_TRUE(Covers(eighth, {0.3f, 0.05f}));
    EXPECT_FALSE(Covers(eighth, {0.05f, 0.3f}));
    float last = 0;
    // Origin 3 turning counter-clockwise is not in the table above. Adding 0.05 repeatedly in
    // float may miss 1 slightly, so the full turn is left to the table's own row.
    for (float a = 0.05f; a <= 1.0f; a += 0.05f) {
        float area = Area(frontend::FillTriangles({ImageType::Filled, FillMethod::Radial360, 3, false, a}));
        // Starting last at 0 means that the first small step must already show something.
        EXPECT_GT(area, last) << a;
        last = area;
    }
}

// The result is the block's lower left corner. An upper anchor gives y = 1 - height, so a height
// of 2 starts at -1; a middle one gives (1 - height) / 2, so 1.5 starts at -0.25; a right one
// gives x = 1 - width, so 1.5 starts at -0.5.
TEST(AlignBlock, AnchorsPlaceTheBlockAndOverflowLeavesTheAnchoredSide) {
    struct Case {
        TextAnchor anchor;
        Vec2 size, at;
    } cases[] = {
        {TextAnchor::UpperLeft, {0.5f, 0.2f}, {0, 0.8f}},
        {TextAnchor::MiddleCenter, {0.5f, 0.2f}, {0.25f, 0.4f}},
        {TextAnchor::LowerRight, {0.5f, 0.2f}, {0.5f, 0}},
        {TextAnchor::UpperCenter, {0.5f, 2}, {0.25f, -1}},  // too many lines hang below the top
        {TextAnchor::LowerLeft, {1.5f, 0.5f}, {0, 0}},      // a long word runs off the right
        {TextAnchor::MiddleRight, {1.5f, 1.5f}, {-0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        Vec2 at = frontend::AlignBlock(c.anchor, c.size);
        // Compares with a tolerance because values such as 1 - 0.2 are not exact in float.
        EXPECT_NEAR(at.x, c.at.x, 1e-6f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(at.y, c.at.y, 1e-6f) << static_cast<int>(c.anchor);
    }
}

}  // namespace
