/*
 * Implements the vector, colour and scalar operations that need more than one line, mostly
 * guarding divisions, roots and acos against degenerate input. Interpolation clamps t before
 * blending. The angle helpers build on each other: Repeat wraps a value, DeltaAngle turns that
 * into a signed shortest turn, and MoveTowardsAngle steps along it.
 */
#include "engine/math/vec.h"

#include <cstdlib>
#include <cstring>

namespace engine {

Vec2 Vec2::Normalized() const {
    float m = Magnitude();
    // Too short to have a direction: callers get zero and can test for it.
    return m > 1e-5f ? *this / m : Vec2{};
}

Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    t = mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares saves the root when nothing needs clamping. (3, 4) limited to 1 is scaled
    // by 1/5 to (0.6, 0.8).
    if (sq > maxLength * maxLength && sq > 0) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vec3 Vec3::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vec3{};
}

float Vec3::Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine past 1, where acos gives NaN.
    float d = mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = mathf::Clamp01(t);
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    // Length and direction are blended separately, so the directions below are unit vectors.
    float length = la + (lb - la) * t;
    float d = mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    if (d > 0.9995f) return LerpUnclamped(na, nb, t).Normalized() * length;
    Vec3 axis;
    float angle;
    if (d < -0.9995f) {
        // Opposite: any perpendicular axis will do; prefer one in the horizontal plane.
        axis = Cross(na, Vec3::Up());
        // na is vertical, so its cross product with Up vanished.
        if (axis.SqrMagnitude() < 1e-6f) axis = Cross(na, Vec3::Right());
        axis = axis.Normalized();
        angle = kPi;
    } else {
        axis = Cross(na, nb).Normalized();
        angle = std::acos(d);
    }
    // Rodrigues' rotation of na about axis by t * angle.
    float th = angle * t, c = std::cos(th), s = std::sin(th);
    Vec3 r = na * c + Cross(axis, na) * s + axis * (Dot(axis, na) * (1 - c));
    return r * length;
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float sq = d.SqrMagnitude();
    // The zero test comes first because the step below divides by the distance. A negative
    // maxDelta never arrives and moves away from the target.
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength && sq > 0) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 normal) {
    float sq = normal.SqrMagnitude();
    if (sq < kEpsilon) return v;
    // Dividing by the squared length lets `normal` have any length.
    return v - normal * (Dot(v, normal) / sq);
}

Color Color::Lerp(Color a, Color b, float t) {
    t = mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 1 when only six digits are given: "#ff8000" yields about (1, 0.502, 0, 1).
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + 2 * i], text[2 + 2 * i], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        // Rejects a pair that strtol stops inside, such as "1g".
        if (end != buf + 2) return false;
        c[i] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

namespace mathf {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    if (length == 0) return 0;
    // floor, unlike fmod, wraps negatives upward: -30 with length 360 gives 330. Clamp absorbs
    // rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    // Rises to `length`, then falls back: t = 4 with length 3 gives 2.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, so the short way is -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d, not target, to go the short way. The result is not wrapped: 350 toward
    // 10 by 15 gives 365.
    return MoveTowards(current, current + d, maxDelta);
}

bool Approximately(float a, float b) {
    // The kEpsilon term lets two zeros compare equal under the strict test.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kEpsilon * 8);
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace mathf
}  // namespace engine
