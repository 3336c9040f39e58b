// World-space collision shapes and the tests between them: overlap, penetration (for contacts) and rays.
//
// Spheres and capsules are one kind, a segment swept by a radius (a sphere's segment has equal ends);
// boxes are oriented. Every function is pure and deterministic; sizes are metres. Touching is not
// overlapping: shapes must interpenetrate by more than zero.
#pragma once

#include <limits>

#include "engine/math/quat.h"

namespace engine {

struct Aabb {
    Vec3 min, max;

    /// A box that overlaps nothing and grows from nothing.
    static Aabb Empty() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {{inf, inf, inf}, {-inf, -inf, -inf}};
    }
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    void Grow(const Aabb& o) {
        min = Vec3::Min(min, o.min);
        max = Vec3::Max(max, o.max);
    }
    /// Whether the ray from `origin` along unit `dir` enters the box within `maxDistance`.
    bool RayHits(Vec3 origin, Vec3 dir, float maxDistance) const;
};

struct Shape {
    enum class Kind : uint8_t { Rounded, Box };

    Kind kind = Kind::Rounded;
    Vec3 a, b;           ///< rounded: segment ends (equal for a sphere); box: `a` is the centre
    float radius = 0;    ///< rounded only, m, >= 0
    Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  ///< box axes, unit length
    Vec3 half;           ///< box half extents, m, >= 0

    static Shape Sphere(Vec3 centre, float radius) { return Capsule(centre, centre, radius); }
    static Shape Capsule(Vec3 a, Vec3 b, float radius);
    static Shape Box(Vec3 centre, Quat rotation, Vec3 half);

    /// Bounds in a frame placed at `origin` with rotation `frame` (the world when left out).
    Aabb Bounds(const Quat& frame = Quat::Identity(), Vec3 origin = {}) const;
    void Translate(Vec3 d);
};

/// How two overlapping shapes touch. Moving the first shape by normal * depth separates them.
struct Contact {
    static constexpr int kMaxPoints = 8;
    Vec3 normal;          ///< unit, from the second shape toward the first
    float depth = 0;      ///< m, > 0
    Vec3 points[kMaxPoints];  ///< where they touch: box corners inside the other shape, the capsule ends
    int pointCount = 0;       ///< that lie against the other shape, or else one point in the overlap
    void Add(Vec3 p) {
        if (pointCount < kMaxPoints) points[pointCount++] = p;
    }
};

/// Whether the shapes overlap; fills `contact` when given.
bool Intersect(const Shape& first, const Shape& second, Contact* contact = nullptr);

/// The nearest entry of a ray (unit `dir`) into the shape within `maxDistance`. A ray that starts inside the
/// shape does not hit it.
bool RayIntersect(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);

}  // namespace engine
