/*
 * Tests shapes against each other and against rays. There are two kinds: a rounded shape, which is
 * a segment with a radius (a sphere when both ends coincide), and an oriented box. Intersect picks
 * the routine for a pair of kinds; a null contact asks only for yes or no and skips the contact
 * work. Contact normals point from the second shape towards the first, and touching without
 * overlap is no hit. The ray routines rely on a unit direction, and a ray that starts inside a
 * shape does not hit it.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTiny = 1e-12f;
// Compared with a squared length in BoxBox but with a plain distance in RoundedRounded, so
// changing it shifts both limits.
constexpr float kParallel = 1e-6f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Closest points of the segments p1-q1 and p2-q2; either may be a single point.
void ClosestPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vec3::Dot(d1, d1), e = Vec3::Dot(d2, d2), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        // two points
    } else if (a <= kTiny) {
        // The first segment is a point: project it onto the second and clamp to the ends.
        t = mathf::Clamp01(f / e);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kTiny) {
            s = mathf::Clamp01(-c / a);
        } else {
            float b = Vec3::Dot(d1, d2), denom = a * e - b * b;
            // denom is zero for parallel segments, where many pairs are equally close; s = 0 is
            // then as good a start as any, and t follows from it.
            s = denom > kTiny ? mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // t fell off the second segment, so it is pinned to that end and s is solved again for
            // the fixed point. Keeping the old s would give a pair that is not the closest.
            if (t < 0) {
                t = 0;
                s = mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = mathf::Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ToLocal(const Shape& box, Vec3 p) {
    Vec3 d = p - box.a;
    // The axes are orthonormal, so three dot products undo the rotation.
    return {Vec3::Dot(d, box.axis[0]), Vec3::Dot(d, box.axis[1]), Vec3::Dot(d, box.axis[2])};
}

// Rotates only; a caller that wants a position adds the box centre itself.
Vec3 ToWorldDirection(const Shape& box, Vec3 v) { return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z; }

// Signed distance from a box-local point to the box surface (negative inside) and, when asked, the
// direction in which it grows fastest (local, unit).
float BoxDistance(Vec3 half, Vec3 p, Vec3* gradient) {
    // Each component is the distance beyond that pair of faces, negative between them. For half
    // size (1, 1, 1), the point (2, 0, 0) gives (1, -1, -1) and distance 1, while (0.5, 0, 0)
    // gives (-0.5, -1, -1) and distance -0.5.
    Vec3 q = Abs(p) - half;
    Vec3 out = Vec3::Max(q, Vec3::Zero());
    float outside = out.Magnitude();
    // The largest component belongs to the nearest face when the point is inside; ties go to x,
    // then y.
    int face = q.x >= q.y ? (q.x >= q.z ? 0 : 2) : (q.y >= q.z ? 1 : 2);
    float inside = std::fmin(q[face], 0.0f);
    if (gradient) {
        if (outside > 0) {
            *gradient = Vec3{mathf::Sign(p.x) * out.x, mathf::Sign(p.y) * out.y, mathf::Sign(p.z) * out.z} / outside;
        } else {
            *gradient = Vec3::Zero();
            (*gradient)[face] = mathf::Sign(p[face]);
        }
    }
    return outside + inside;
}

// Argument of the minimum of a convex function on [0, 1] (golden-section search).
template <class F>
float MinimiseOnUnit(F f) {
    constexpr float kInvPhi = 0.6180340f;
    float lo = 0, hi = 1;
    float x1 = hi - kInvPhi, x2 = kInvPhi;
    float f1 = f(x1), f2 = f(x2);
    // Each round keeps one of the two inner samples and evaluates f once more. 24 rounds shrink
    // the interval to 0.618^24, about 0.00001 of its length.
    for (int i = 0; i < 24; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = f(x2);
        }
    }
    // The midpoint never lands exactly on 0 or 1, which is why RoundedBox measures both ends
    // itself.
    return (lo + hi) * 0.5f;
}

bool RoundedRounded(const Shape& s, const Shape& o, Contact* contact) {
    Vec3 cs = s.a, co = o.a;
    // Two spheres (the common trigger case) need no closest-point search.
    if (!(s.a == s.b) || !(o.a == o.b)) ClosestPoints(s.a, s.b, o.a, o.b, cs, co);
    Vec3 d = cs - co;
    float reach = s.radius + o.radius, dist2 = d.SqrMagnitude();
    // Compares squares, so a miss costs no square root.
    if (dist2 >= reach * reach) return false;
    if (!contact) return true;
    float dist = std::sqrt(dist2);
    contact->normal = dist > kParallel ? d / dist : Vec3::Up();  // coincident centres: push up
    contact->depth = reach - dist;
    contact->pointCount = 0;
    // Halfway through the overlap: two unit spheres with centres 1.5 apart have depth 0.5, and the
    // point lies 0.75 from each centre.
    contact->Add(co + contact->normal * (o.radius - contact->depth * 0.5f));
    return true;
}

bool RoundedBox(const Shape& s, const Shape& box, Contact* contact) {
    // Everything is measured in the box's frame, where the box is axis-aligned; only the results
    // are turned back to world axes.
    Vec3 la = ToLocal(box, s.a), lb = ToLocal(box, s.b);
    auto at = [&](float t) { return Vec3::LerpUnclamped(la, lb, t); };
    float da = BoxDistance(box.half, la, nullptr);
    float db = la == lb ? da : BoxDistance(box.half, lb, nullptr);
    // Distance along the segment is convex: its minimum is at an end or where the search settles.
    float t = da <= db ? 0.0f : 1.0f;
    float best = std::fmin(da, db);
    if (la != lb) {
        float m = MinimiseOnUnit([&](float u) { return BoxDistance(box.half, at(u), nullptr); });
        // Strictly less, so an end wins a tie with the searched interior point.
        if (float dm = BoxDistance(box.half, at(m), nullptr); dm < best) {
            best = dm;
            t = m;
        }
    }
    if (best >= s.radius) return false;
    if (!contact) return true;
    Vec3 g;
    BoxDistance(box.half, at(t), &g);
    contact->normal = ToWorldDirection(box, g);
    contact->depth = s.radius - best;
    // Midway between the two surfaces; a capsule lying on a face touches at both ends.
    auto surfacePoint = [&](Vec3 local, float dist) {
        // With radius 0.5 and a centre 0.3 above a face, the box surface is 0.3 below the centre
        // and the sphere's lowest point 0.5, so the contact goes 0.4 below.
        return box.a + ToWorldDirection(box, local) - contact->normal * ((s.radius + dist) * 0.5f);
    };
    contact->pointCount = 0;
    // Both points share the one depth, taken from the closest spot on the segment.
    if (la != lb && da < s.radius && db < s.radius) {
        contact->Add(surfacePoint(la, da));
        contact->Add(surfacePoint(lb, db));
    } else {
        contact->Add(surfacePoint(at(t), best));
    }
    return true;
}

Vec3 Support(const Shape& box, Vec3 dir) {
    Vec3 p = box.a;
    // Takes the half extent along or against each axis, whichever leads further in `dir`, and so
    // ends at the farthest corner.
    for (int i = 0; i < 3; ++i) p += box.axis[i] * (box.half[i] * mathf::Sign(Vec3::Dot(box.axis[i], dir)));
    return p;
}

// Adds the corners of `box` that lie inside `other` as contact points.
void CornersInside(const Shape& box, const Shape& other, Contact& contact) {
    for (int c = 0; c < 8; ++c) {
        Vec3 p = box.a;
        // Bits 0 to 2 of c choose the side on x, y and z: c = 5 (binary 101) is the corner +x, -y,
        // +z.
        for (int i = 0; i < 3; ++i) p += box.axis[i] * ((c >> i & 1) ? box.half[i] : -box.half[i]);
        if (BoxDistance(other.half, ToLocal(other, p), nullptr) < 0) contact.Add(p);
    }
}

// Separating-axis test over the 15 candidate axes of two oriented boxes.
bool BoxBox(const Shape& s, const Shape& o, Contact* contact) {
    Vec3 between = o.a - s.a;
    auto radius = [](const Shape& box, Vec3 axis) {
        // Half the length of the box's shadow on the axis. It is a true length only for a unit
        // axis, hence the division before edge axes are tested.
        return box.half.x * std::fabs(Vec3::Dot(box.axis[0], axis)) +
               box.half.y * std::fabs(Vec3::Dot(box.axis[1], axis)) +
               box.half.z * std::fabs(Vec3::Dot(box.axis[2], axis));
    };
    // Face and edge axes keep separate minima so that the choice between them can favour faces.
    float faceDepth = std::numeric_limits<float>::infinity(), edgeDepth = faceDepth;
    Vec3 faceAxis, edgeAxis;
    auto test = [&](Vec3 axis, float& bestDepth, Vec3& bestAxis) {
        float dist = Vec3::Dot(between, axis);
        // Example: two cubes of half size 0.5 with centres 0.8 apart along x overlap by 0.5 + 0.5
        // - 0.8 = 0.2 on that axis.
        float depth = radius(s, axis) + radius(o, axis) - std::fabs(dist);
        // One axis with a gap proves the boxes apart, so the callers stop at once.
        if (depth <= 0) return false;
        if (depth < bestDepth) {
            bestDepth = depth;
            // Flipped where needed so that it points from o towards s, as the contact normal must.
            bestAxis = dist > 0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(s.axis[i], faceDepth, faceAxis) || !test(o.axis[i], faceDepth, faceAxis)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vec3 axis = Vec3::Cross(s.axis[i], o.axis[j]);
            float len2 = axis.SqrMagnitude();
            if (len2 < kParallel) continue;  // parallel edges: a face axis already covers them
            if (!test(axis / std::sqrt(len2), edgeDepth, edgeAxis)) return false;
        }
    if (!contact) return true;
    // Prefer a face unless an edge pair is clearly shallower: face contacts are the stable ones.
    bool edge = edgeDepth < 0.95f * faceDepth;
    contact->normal = edge ? edgeAxis : faceAxis;
    contact->depth = edge ? edgeDepth : faceDepth;
    contact->pointCount = 0;
    CornersInside(s, o, *contact);
    CornersInside(o, s, *contact);
    // No corner of either box is inside the other, so the point is put midway between the corners
    // that reach deepest into the opposite box.
    if (contact->pointCount == 0)  // edge across edge
        contact->Add((Support(s, -contact->normal) + Support(o, contact->normal)) * 0.5f);
    return true;
}

bool RaySphere(Vec3 centre, float radius, Vec3 origin, Vec3 dir, float& t) {
    Vec3 m = origin - centre;
    // Coefficients of a quadratic in t whose leading term is 1 because dir is a unit vector. A ray
    // along +z from the origin to a unit sphere at z = 5 has b = -5, c = 24, a discriminant of 1
    // and t = 4.
    float b = Vec3::Dot(m, dir), c = m.SqrMagnitude() - radius * radius;
    // Starts outside and heads away, so there is nothing ahead to hit.
    if (c > 0 && b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

bool RayRounded(const Shape& s, Vec3 origin, Vec3 dir, float& distance, Vec3& normal) {
    Vec3 onAxis, self;
    // Passing the origin as both ends of a segment reduces the search to the nearest point on the
    // capsule's axis.
    ClosestPoints(s.a, s.b, origin, origin, onAxis, self);
    if ((origin - onAxis).SqrMagnitude() < s.radius * s.radius) return false;
    // Outside the capsule: its first entry is the first entry into one of its parts.
    float best = std::numeric_limits<float>::infinity(), t;
    for (Vec3 end : {s.a, s.b})
        if (RaySphere(end, s.radius, origin, dir, t) && t < best) {
            best = t;
            normal = (origin + dir * t - end).Normalized();
        }
    Vec3 ba = s.b - s.a, oa = origin - s.a;
    float baba = ba.SqrMagnitude(), bard = Vec3::Dot(ba, dir), baoa = Vec3::Dot(ba, oa);
    // Falls to zero when the ray runs along the axis; the side wall is then skipped and the end
    // spheres alone decide.
    float a = baba - bard * bard;
    if (baba > kTiny && a > kTiny) {
        float b = baba * Vec3::Dot(dir, oa) - baoa * bard;
        float c = baba * oa.SqrMagnitude() - baoa * baoa - s.radius * s.radius * baba;
        float h = b * b - a * c;
        if (h >= 0) {
            t = (-b - std::sqrt(h)) / a;
            // The position along the axis, scaled by baba, so 0 to baba spans the segment. For an
            // axis of length 2, baba is 4 and y = 2 is the middle. Outside that range the infinite
            // cylinder was hit beyond the capsule's wall.
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba && t < best) {
                best = t;
                normal = (origin + dir * t - (s.a + ba * (y / baba))).Normalized();
            }
        }
    }
    if (best == std::numeric_limits<float>::infinity()) return false;
    distance = best;
    return true;
}

bool RayBox(const Shape& box, Vec3 origin, Vec3 dir, float& distance, Vec3& normal) {
    Vec3 o = ToLocal(box, origin);
    Vec3 d{Vec3::Dot(dir, box.axis[0]), Vec3::Dot(dir, box.axis[1]), Vec3::Dot(dir, box.axis[2])};
    float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise the
        // axis sets no limit. This also keeps the division below away from zero.
        if (std::fabs(d[i]) < kTiny) {
            if (std::fabs(o[i]) > box.half[i]) return false;
            continue;
        }
        float t1 = (-box.half[i] - o[i]) / d[i], t2 = (box.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only after crossing into all the slabs, so the latest entry
        // gives the distance and the face.
        if (t1 > enter) {
            enter = t1;
            face = i;
        }
        exit = std::fmin(exit, t2);
        if (enter > exit) return false;
    }
    if (face < 0 || enter < 0) return false;  // parallel to every face, or starting inside
    distance = enter;
    // The struck face looks against the ray: one moving along +x enters through the -x face.
    normal = box.axis[face] * -mathf::Sign(d[face]);
    return true;
}

}  // namespace

bool Aabb::RayHits(Vec3 origin, Vec3 dir, float maxDistance) const {
    // Starting at 0 rather than minus infinity makes an origin inside the box count as a hit,
    // unlike RayBox. This test only filters candidates, and the exact routine decides.
    float enter = 0, exit = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < kTiny) {
            if (origin[i] < min[i] || origin[i] > max[i]) return false;
            continue;
        }
        float t1 = (min[i] - origin[i]) / dir[i], t2 = (max[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::fmax(enter, t1);
        exit = std::fmin(exit, t2);
        if (enter > exit) return false;
    }
    return true;
}

// Equal ends make a sphere, which the pair tests recognise by comparing a with b.
Shape Shape::Capsule(Vec3 a, Vec3 b, float radius) {
    Shape s;
    s.kind = Kind::Rounded;
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}

Shape Shape::Box(Vec3 centre, Quat rotation, Vec3 half) {
    Shape s;
    s.kind = Kind::Box;
    s.a = s.b = centre;
    s.axis[0] = rotation * Vec3::Right();
    s.axis[1] = rotation * Vec3::Up();
    s.axis[2] = rotation * Vec3::Forward();
    s.half = half;
    return s;
}

// Bounds as seen from a frame with the given rotation and origin, which Sync uses for a body's
// local box.
Aabb Shape::Bounds(const Quat& frame, Vec3 origin) const {
    Quat inv = Quat::Inverse(frame);
    Vec3 c = inv * (a - origin);
    if (kind == Kind::Rounded) {
        Vec3 d = inv * (b - origin), r{radius, radius, radius};
        return {Vec3::Min(c, d) - r, Vec3::Max(c, d) + r};
    }
    // Sums what each half axis contributes: a cube of half size 1 turned 45 degrees about y
    // reaches 0.707 + 0.707 = 1.414 along x.
    Vec3 extent = Abs(inv * axis[0]) * half.x + Abs(inv * axis[1]) * half.y + Abs(inv * axis[2]) * half.z;
    return {c - extent, c + extent};
}

// Moving both points is enough for either kind, as axes, half sizes and radius do not depend on
// position.
void Shape::Translate(Vec3 d) {
    a += d;
    b += d;
}

bool Intersect(const Shape& first, const Shape& second, Contact* contact) {
    using K = Shape::Kind;
    if (first.kind == K::Rounded && second.kind == K::Rounded) return RoundedRounded(first, second, contact);
    if (first.kind == K::Box && second.kind == K::Box) return BoxBox(first, second, contact);
    if (first.kind == K::Rounded) return RoundedBox(first, second, contact);
    // Box first: solve the other way round and turn the normal back.
    if (!RoundedBox(second, first, contact)) return false;
    if (contact) contact->normal = -contact->normal;
    return true;
}

bool RayIntersect(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    float t;
    Vec3 n;
    bool hit = s.kind == Shape::Kind::Rounded ? RayRounded(s, origin, dir, t, n) : RayBox(s, origin, dir, t, n);
    // Works on local values until here, so the outputs stay untouched on a miss or a hit beyond
    // maxDistance. A hit exactly at maxDistance counts.
    if (!hit || t > maxDistance) return false;
    distance = t;
    normal = n;
    return true;
}

}  // namespace engine
