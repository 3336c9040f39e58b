#include "frontend/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

using engine::Vec2;

/// Where the ray from `c` (inside the square or on its border) at `angle` leaves the unit square.
Vec2 Exit(Vec2 c, float angle) {
    Vec2 d{std::cos(angle), std::sin(angle)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return {std::clamp(c.x + d.x * t, 0.0f, 1.0f), std::clamp(c.y + d.y * t, 0.0f, 1.0f)};
}

void Quad(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
    out.insert(out.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
}

/// A fan around `c` from angle `start`, turning by `sweep` radians (negative = clockwise).
std::vector<Vec2> Sector(Vec2 c, float start, float sweep) {
    std::vector<float> angles{start, start + sweep};
    // Between corners the outline is a straight edge, so the start, the end and the corners passed on the
    // way are all the points it needs (at most six triangles).
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        Vec2 d = corner - c;
        if (d.SqrMagnitude() < 1e-12f) continue;
        float a = std::atan2(d.y, d.x);
        for (float k = -2; k <= 2; ++k) {
            float candidate = a + k * 2 * engine::kPi;
            if ((candidate - start) * (candidate - start - sweep) < 0) angles.push_back(candidate);
        }
    }
    std::sort(angles.begin(), angles.end());
    if (sweep < 0) std::reverse(angles.begin(), angles.end());
    std::vector<Vec2> out;
    for (size_t i = 0; i + 1 < angles.size(); ++i) out.insert(out.end(), {c, Exit(c, angles[i]), Exit(c, angles[i + 1])});
    return out;
}

}  // namespace

FillSpec FillSpec::Of(const engine::Image& image) {
    return {image.imageType, image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount()};
}

std::vector<Vec2> FillTriangles(const FillSpec& f) {
    std::vector<Vec2> out;
    if (f.type != engine::ImageType::Filled) {
        Quad(out, {0, 0}, {1, 1});
        return out;
    }
    const float a = engine::mathf::Clamp01(f.amount);
    if (a <= 0) return out;
    const int origin = ((f.origin % 4) + 4) % 4;
    const float turn = f.clockwise ? -1.0f : 1.0f;
    const float pi = engine::kPi;
    // Towards edge 0 bottom, 1 right, 2 top, 3 left.
    const float edgeAngle[4] = {-pi / 2, 0, pi / 2, pi};
    switch (f.method) {
        case engine::FillMethod::Horizontal:
            if (origin % 2 == 0) Quad(out, {0, 0}, {a, 1});
            else Quad(out, {1 - a, 0}, {1, 1});
            break;
        case engine::FillMethod::Vertical:
            if (origin % 2 == 0) Quad(out, {0, 0}, {1, a});
            else Quad(out, {0, 1 - a}, {1, 1});
            break;
        case engine::FillMethod::Radial360:
            out = Sector({0.5f, 0.5f}, edgeAngle[origin], turn * a * 2 * pi);
            break;
        case engine::FillMethod::Radial180: {
            const Vec2 mid[4] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
            // Inward is opposite the edge; start a quarter turn back from it so the half turn stays inside.
            float inward = edgeAngle[origin] + pi;
            out = Sector(mid[origin], inward - turn * pi / 2, turn * a * pi);
            break;
        }
        case engine::FillMethod::Radial90: {
            const Vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            float diagonal = std::atan2(0.5f - corner[origin].y, 0.5f - corner[origin].x);
            out = Sector(corner[origin], diagonal - turn * pi / 4, turn * a * pi / 2);
            break;
        }
    }
    return out;
}

Vec2 AlignBlock(engine::TextAnchor anchor, Vec2 size) {
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float x = column == 0 ? 0 : (column == 1 ? (1 - size.x) / 2 : 1 - size.x);
    float y = row == 0 ? 1 - size.y : (row == 1 ? (1 - size.y) / 2 : 0);
    return {x, y};
}

engine::Vec3 MapToCorners(const engine::Vec3 (&c)[4], Vec2 u) {
    return c[0] + (c[3] - c[0]) * u.x + (c[1] - c[0]) * u.y;
}

}  // namespace frontend
