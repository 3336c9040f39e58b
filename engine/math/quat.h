// Rotations and matrices with the game's conventions.
//
// Euler angles are degrees and mean Ry(y) * Rx(x) * Rz(z): z is applied first, then x, then y. Reading them
// back gives each angle in [0, 360). Positive yaw turns +z toward +x. Matrices are column-major (as GL
// wants them); m[col][row].
#pragma once

#include "engine/math/vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible. Zero forward gives
    /// identity; forward parallel to up gives the shortest rotation from +z (so straight up is pitch -90).
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// Shortest rotation carrying `from` onto `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quat a, Quat b);  ///< degrees between two rotations
    static Quat Slerp(Quat a, Quat b, float t);  ///< t clamped to 0..1, shortest way
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

    Quat Normalized() const;
    Vec3 EulerAngles() const;  ///< each in [0, 360)

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    bool operator==(const Quat&) const = default;
};

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Translate(Vec3 t);
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
    /// View matrix of a camera at `eye` with rotation `rot` (the camera looks along its +z).
    static Mat4 View(Vec3 eye, Quat rot);

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;       ///< with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;    ///< affine only
    Vec3 MultiplyVector(Vec3 v) const;
    Vec4 Multiply(Vec4 v) const;
    Mat4 Inverse() const;                   ///< general 4x4 inverse; identity when singular
};

}  // namespace engine
