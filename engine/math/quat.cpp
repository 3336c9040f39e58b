/*
 * Turns axis-angle, Euler and look-direction input into quaternions, blends and composes them, and
 * builds and applies the 4x4 matrices for objects and cameras. ToMatrix and FromMatrix bridge
 * quaternions and 3x3 matrices: Euler readout and TRS go through the first, LookRotation through
 * the second. TRS is the base for Translate and View, and View also needs Inverse. Degenerate
 * input such as a zero axis, zero quaternion or singular matrix falls back to identity instead of
 * dividing by zero. Everything works on values, with no shared state.
 */
#include "engine/math/quat.h"

#include <algorithm>

namespace engine {
namespace {

// Rotation matrix (row-major r[row][col]) of a unit quaternion.
void ToMatrix(Quat q, float r[3][3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

// Expects a pure rotation. Each branch takes the root of a component that cannot be near zero, so
// s, four times that component, is a sound divisor for the others. Identity has trace 3, so s = 4
// and w = 1. A half turn about y has diagonal (-1, 1, -1) and trace -1; the third branch gives s =
// 4 and y = 1, where dividing by w would fail.
Quat FromMatrix(const float r[3][3]) {
    Quat q;
    float trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (r[2][1] - r[1][2]) / s;
        q.y = (r[0][2] - r[2][0]) / s;
        q.z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2;
        q.w = (r[2][1] - r[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2;
        q.w = (r[0][2] - r[2][0]) / s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (r[1][2] + r[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2;
        q.w = (r[1][0] - r[0][1]) / s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

float Normalize360(float deg) {
    float d = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (d < 0) d += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition; this brings it back
    // to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    // Normalized() returns zero for an axis no longer than 1e-5, which has no usable direction.
    if (n.SqrMagnitude() == 0) return Identity();
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float x, float y, float z) {
    // The right-hand factor of a product acts first. EulerAngles() reads its matrix entries for
    // exactly this order, so change both together.
    return AngleAxis(y, Vec3::Up()) * AngleAxis(x, Vec3::Right()) * AngleAxis(z, Vec3::Forward());
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) return Identity();
    float d = Vec3::Dot(a, b);
    // Directions less than about 0.08 degrees apart count as equal.
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite directions the cross product vanishes and 1 + d is near zero, so turn half way
    // round about a perpendicular axis. If `from` lies along x, the first cross product is zero
    // too and Up takes over.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which is the half-angle
    // quaternion scaled by 2 * cos(angle / 2). Normalizing removes that scale without any
    // trigonometry; at 90 degrees w goes from 1 to 0.7071.
    Quat q{c.x, c.y, c.z, 1.0f + d};
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vec3 right = Vec3::Cross(up, f);
    // A zero `up` also ends here, since it gives no right axis either.
    if (right.SqrMagnitude() < 1e-10f) return FromToRotation(Vec3::Forward(), f);
    right = right.Normalized();
    // f and right are perpendicular unit vectors, so u needs no normalizing. It replaces `up`,
    // which may lean toward f.
    Vec3 u = Vec3::Cross(f, right);
    // The columns are where +x, +y and +z end up.
    float r[3][3] = {{right.x, u.x, f.x}, {right.y, u.y, f.y}, {right.z, u.z, f.z}};
    return FromMatrix(r);
}

float Quat::Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Angles below about 0.16 degrees read as exactly 0, which RotateTowards uses to finish on its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // Flipping the sign of b keeps its rotation but makes the blend take the shorter way.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Within about 3.6 degrees sin(th) gets too small to divide by well. Lerp leaves t unclamped,
    // so extrapolation still works here.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(std::fmin(d, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, mathf::Clamp01(t)); }

Quat Quat::Lerp(Quat a, Quat b, float t) {
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative limit turns away from `to`.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Quat Quat::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::EulerAngles() const {
    float r[3][3];
    ToMatrix(Normalized(), r);
    // For this rotation order r[1][2] is -sin(x). Rounding can carry it just past 1, where asin
    // would return NaN.
    float sx = mathf::Clamp(-r[1][2], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        // Both arguments carry the same factor cos(x), which is positive here and so cancels in
        // atan2.
        ey = std::atan2(r[0][2], r[2][2]);
        ez = std::atan2(r[1][0], r[1][1]);
    } else {
        // Gimbal lock: put all the remaining turn into y.
        ey = std::atan2(-r[2][0], r[0][0]);
        // With x at 90 or -90, y and z turn about the same line and only their combination can be
        // recovered. Euler(90, 30, 10) reads back as about (90, 20, 0): other angles, same
        // rotation.
        ez = 0;
    }
    return {Normalize360(ex * kRad2Deg), Normalize360(ey * kRad2Deg), Normalize360(ez * kRad2Deg)};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix and needs a unit quaternion. For 90 degrees about y and v =
// +z, t is (1.414, 0, 0), t * w adds +x and the last cross product removes +z, leaving +x.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    float r[3][3];
    ToMatrix(q.Normalized(), r);
    Mat4 out;
    for (int c = 0; c < 3; ++c) {
        float sc = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        // Copies row-major r into column-major m. Scaling whole columns makes the scale act before
        // the rotation, along the object's own axes.
        for (int row = 0; row < 3; ++row) out.m[c][row] = r[row][c] * sc;
        out.m[c][3] = 0;
    }
    out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::Translate(Vec3 t) { return TRS(t, Quat::Identity(), Vec3::One()); }

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // Left-handed view space (camera looks along +z) into GL clip space.
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 p;
    p.m[0][0] = f / aspect; p.m[1][1] = f;
    // Maps zNear to -1 and zFar to 1 after the divide, with m[2][3] copying view z into w. For 1
    // and 3 the terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
    p.m[2][2] = (zFar + zNear) / (zFar - zNear); p.m[2][3] = 1;
    // A Mat4 starts as identity, so m[3][3] must be cleared or w would be z + 1.
    p.m[3][2] = -2 * zFar * zNear / (zFar - zNear); p.m[3][3] = 0;
    return p;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float zNear, float zFar) {
    Mat4 p;
    // Half height 5 and aspect 2 map x from -10..10 and y from -5..5 onto -1..1. The untouched
    // last row keeps w at 1.
    p.m[0][0] = 1.0f / (halfHeight * aspect); p.m[1][1] = 1.0f / halfHeight;
    p.m[2][2] = 2.0f / (zFar - zNear); p.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return p;
}

Mat4 Mat4::View(Vec3 eye, Quat rot) { return TRS(eye, rot, Vec3::One()).Inverse(); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // As with quaternions, the right-hand matrix acts first on a vector.
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::Multiply(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = Multiply({p.x, p.y, p.z, 1});
    // A point with w = 0 is returned undivided.
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    Vec4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    // w = 0 leaves the translation out, as a direction needs.
    Vec4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const {
    // Reads the matrix as 16 floats, m[col][row] at 4 * col + row. inv collects the adjugate,
    // which divided by the determinant gives the inverse.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along a[0] to a[3], reusing cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // r is still identity here. The test is absolute, so a uniform scale of 1e-7, with determinant
    // 1e-21, also counts as singular.
    if (std::fabs(det) < 1e-20f) return r;
    float invDet = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * invDet;
    return r;
}

}  // namespace engine
