/*
 * Builds tweens: each public function wraps a value access and its target in a driver and hands
 * that to the current TweenManager with a duration. A driver works in two phases. Capture reads
 * the start value and prepares whatever depends on it, and Apply then writes the value for a given
 * progress, so Capture has to come first. Apply takes eased progress, which shapes the motion and
 * may leave 0..1, and raw progress, which decides when the exact start or end is written. The
 * drivers are templates over an access type with Get and Set, so the same motion serves transform
 * members, single axes and caller-supplied functions.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/core/current.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

TweenManager& Manager() { return Current<TweenManager>::Get(); }

// Value arithmetic per tweened type. Mix does not clamp: Back curves overshoot.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 Mix(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, t); }
Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
int Mix(int a, int b, float t) {
    const double v = a + (static_cast<double>(b) - a) * t;
    return static_cast<int>(b >= a ? std::ceil(v) : std::floor(v));
}

float Offset(float start, float by) { return start + by; }
int Offset(int start, int by) { return start + by; }
Vec2 Offset(Vec2 start, Vec2 by) { return start + by; }
Vec3 Offset(Vec3 start, Vec3 by) { return start + by; }
Color Offset(Color start, Color by) { return {start.r + by.r, start.g + by.g, start.b + by.b, start.a + by.a}; }
// The offset is multiplied on the right, so it turns about the start's own axes. Normalizing
// removes the rounding error of the product.
Quat Offset(Quat start, Quat by) { return (start * by).Normalized(); }

template <class T>
T FromVec3(Vec3 v) {
    if constexpr (std::is_same_v<T, Vec2>)
        return {v.x, v.y};
    else
        return v;
}

// The way from a start to an end value. Rotations work out their arc once, so a step costs two sines.
template <class T>
struct Span {
    Span(T a, T b) : from(a), to(b) {}
    T At(float t) const { return Mix(from, to, t); }
    T from, to;
};

// Spherical interpolation between two rotations, with the angle and the reciprocal of its sine
// kept from construction for every later step.
template <>
struct Span<Quat> {
    Span(Quat a, Quat b) : from(a), to(b) {
        float d = Quat::Dot(a, b);
        // q and -q are the same rotation, but a negative dot product means the arc to b is the
        // long one. The flipped copy stays inside the span; at raw 1 the driver writes its own end
        // value.
        if (d < 0) {
            to = {-b.x, -b.y, -b.z, -b.w};  // the short way round
            d = -d;
        }
        // Angle 0 marks rotations so close (dot above 0.9995, less than about 4 degrees apart)
        // that dividing by the sine would lose precision; At then uses a plain Lerp. The fmin
        // keeps rounding from pushing acos out of its domain.
        angle = d > 0.9995f ? 0.0f : std::acos(std::fmin(d, 1.0f));
        inverseSine = angle > 0 ? 1 / std::sin(angle) : 0.0f;
    }
    Quat At(float t) const {
        if (angle == 0) return Quat::Lerp(from, to, t);
        const float wa = std::sin((1 - t) * angle) * inverseSine, wb = std::sin(t * angle) * inverseSine;
        return Quat{from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb, from.w * wa + to.w * wb}
            .Normalized();
    }
    Quat from, to;
    float angle, inverseSine;
};

// Writes the exact start at raw 0, the exact end at raw 1, and `between` in the middle.
template <class T, class F>
T Pick(float raw, const T& start, const T& end, F&& between) {
    // Tests raw rather than eased progress: OutBack passes 1 well before the tween is over and
    // would otherwise snap to the end early.
    if (raw <= 0) return start;
    if (raw >= 1) return end;
    return between();
}

// Accessor policies: how a driver reads and writes its value. Transform shortcuts call the transform's
// accessors directly; generic tweens go through the caller's functions.
template <class T>
struct MemberAccess {
    Ref<Transform> ref;
    T (Transform::*get)() const;
    void (Transform::*set)(T);
    T Get() const {
        Transform* t = ref.get();
        // With the transform gone a read yields a default value and a write does nothing, so a
        // driver may outlive its target.
        return t ? (t->*get)() : T{};
    }
    void Set(T v) const {
        if (Transform* t = ref.get()) (t->*set)(v);
    }
};

// One local axis, written alone so tweens of the other axes can run at the same time.
struct AxisAccess {
    Ref<Transform> ref;
    int axis;
    float Get() const {
        Transform* t = ref.get();
        return t ? t->localPosition()[axis] : 0.0f;
    }
    void Set(float v) const {
        if (Transform* t = ref.get()) {
            // The position is read again on each write, so the other two components keep what
            // parallel tweens have just given them.
            Vec3 p = t->localPosition();
            p[axis] = v;
            t->SetLocalPosition(p);
        }
    }
};

// Moves a value straight from start to end. The span is optional because it can only be built once
// Capture knows the start; Apply dereferences it for any progress strictly between 0 and 1.
template <class T, class A>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(A access, T end) : access_(std::move(access)), end_(end) {}
    void Capture(bool relative) override {
        start_ = access_.Get();
        // For a relative tween end_ arrives as an offset and becomes an absolute value here. A
        // second relative Capture would add the start again, so a driver is to be captured once.
        if (relative) end_ = Offset(start_, end_);
        span_.emplace(start_, end_);
    }
    void Apply(float eased, float raw) override {
        access_.Set(Pick(raw, start_, end_, [&] { return span_->At(eased); }));
    }

private:
    A access_;
    T start_{}, end_;
    std::optional<Span<T>> span_;
};

// Carries a function call instead of a value. It does nothing until raw progress reaches 1, and
// then calls on each Apply it gets at that progress; an empty function is skipped.
class CallDriver final : public TweenDriver {
public:
    explicit CallDriver(std::function<void()> fn) : fn_(std::move(fn)) {}
    void Capture(bool) override {}
    void Apply(float, float raw) override {
        if (raw >= 1 && fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

// Travels from start to end in a row of equal parabolic hops. A jump count below 1 is raised to 1,
// so there is at least one arc.
template <class A>
class JumpDriver final : public TweenDriver {
public:
    JumpDriver(A access, Vec3 end, float power, int jumps)
        : access_(std::move(access)), end_(end), power_(power), jumps_(std::max(jumps, 1)) {}
    void Capture(bool relative) override {
        start_ = access_.Get();
        if (relative) end_ = start_ + end_;
    }
    void Apply(float eased, float raw) override {
        access_.Set(Pick(raw, start_, end_, [&] {
            // The factor 4f(1 - f) is 0 at both ends of a hop and 1 in its middle, so power is the
            // peak height. With 2 jumps, eased 0.25 gives hops 0.5 and full height, while eased
            // 0.5 gives hops 1, f 0 and a touchdown halfway.
            const float hops = eased * static_cast<float>(jumps_);
            const float f = hops - std::floor(hops);  // position within the current hop
            return Mix(start_, end_, eased) + Vec3::Up() * (power_ * 4 * f * (1 - f));
        }));
    }

private:
    A access_;
    Vec3 start_, end_;
    float power_;
    int jumps_;
};

// Swings a value out and back around its start and leaves it exactly there, which is why Pick gets
// start_ for both ends. The relative flag has no effect, as the punch is already an offset.
template <class T, class A>
class PunchDriver final : public TweenDriver {
public:
    PunchDriver(A access, T punch, float duration, int vibrato, float elasticity)
        : access_(std::move(access)),
          punch_(punch),
          swings_(1 + static_cast<int>(std::floor(std::max(vibrato, 0) * std::max(duration, 0.0f)))),
          elasticity_(mathf::Clamp01(elasticity)) {}
    void Capture(bool) override { start_ = access_.Get(); }
    void Apply(float eased, float raw) override {
        access_.Set(Pick(raw, start_, start_, [&] { return start_ + punch_ * Swing(mathf::Clamp01(eased)); }));
    }

private:
    // Half swings of shrinking size, outward ones toward the punch, the ones back past the start scaled by
    // the elasticity; zero at both ends.
    float Swing(float t) const {
        const float x = t * static_cast<float>(swings_);
        // The min matters at t = 1, where x equals swings_ and would start a swing too many. For 4
        // swings, t = 0.375 gives x = 1.5, i = 1 and size 0.75; the sine is at its peak, so the
        // result is -0.75 times the elasticity.
        const int i = std::min(static_cast<int>(x), swings_ - 1);
        const float size = static_cast<float>(swings_ - i) / static_cast<float>(swings_);
        const float side = i % 2 == 0 ? 1.0f : -elasticity_;
        return size * side * std::sin(kPi * (x - static_cast<float>(i)));
    }

    A access_;
    T start_{}, punch_;
    int swings_;
    float elasticity_;
};

// Shakes a value around its start by gliding through random offsets. All of them are drawn in
// Capture, so Apply is a pure function of progress. The generator is held by reference and must
// still exist when Capture runs.
template <class T, class A>
class ShakeDriver final : public TweenDriver {
public:
    ShakeDriver(A access, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                Random& random)
        : access_(std::move(access)),
          strength_(strength),
          randomness_(randomness),
          steps_(std::max(2, static_cast<int>(std::floor(std::max(vibrato, 0) * std::max(duration, 0.0f))))),
          fadeOut_(fadeOut),
          random_(random) {}
    void Capture(bool) override {
        start_ = access_.Get();
        // The list ends up with steps_ + 1 entries, zero at both ends, so that Apply may read
        // entry i + 1 for its highest i, steps_ - 1.
        offsets_.assign(1, Vec3::Zero());
        Vec3 dir;
        for (int k = 1; k < steps_; ++k) {
            dir = NextDirection(dir);
            // With fade-out, 4 steps and strength 2, the inner offsets have lengths 1.5, 1 and
            // 0.5.
            const float size = fadeOut_ ? static_cast<float>(steps_ - k) / static_cast<float>(steps_) : 1.0f;
            offsets_.push_back(dir * (strength_ * size));
        }
        offsets_.push_back(Vec3::Zero());
    }
    void Apply(float eased, float raw) override {
        access_.Set(Pick(raw, start_, start_, [&] {
            const float x = mathf::Clamp01(eased) * static_cast<float>(steps_);
            const int i = std::min(static_cast<int>(x), steps_ - 1);
            Vec3 offset = Mix(offsets_[i], offsets_[i + 1], x - static_cast<float>(i));
            return start_ + FromVec3<T>(offset);
        }));
    }

private:
    // A unit direction roughly opposite the last one (within the randomness), in the plane for 2D values.
    Vec3 NextDirection(Vec3 last) {
        constexpr bool planar = std::is_same_v<T, Vec2>;
        // A zero vector means there is no previous direction to oppose, so the first one is fully
        // random.
        if (last.SqrMagnitude() == 0) {
            if constexpr (planar) {
                const float a = random_.Range(0.0f, 360.0f) * kDeg2Rad;
                return {std::cos(a), std::sin(a), 0};
            } else {
                return random_.OnUnitSphere();
            }
        }
        const float turn = random_.Range(-randomness_, randomness_);
        Vec3 axis = Vec3::Forward();
        if constexpr (!planar) {
            // The cross product gives a random axis at right angles to the last direction. It
            // vanishes if the two vectors are parallel, hence the fallbacks; no direction is
            // parallel to both Up and Right.
            axis = Vec3::Cross(last, random_.OnUnitSphere());
            if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(last, Vec3::Up());
            if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(last, Vec3::Right());
        }
        return (Quat::AngleAxis(turn, axis) * -last).Normalized();
    }

    A access_;
    float strength_, randomness_;
    int steps_;
    bool fadeOut_;
    Random& random_;
    T start_{};
    std::vector<Vec3> offsets_;
};

// Follows straight segments through the waypoints, at a speed set by distance rather than by the
// number of points, so long segments take longer.
template <class A>
class PathDriver final : public TweenDriver {
public:
    PathDriver(A access, std::vector<Vec3> waypoints)
        : access_(std::move(access)), waypoints_(std::move(waypoints)) {}
    void Capture(bool relative) override {
        const Vec3 start = access_.Get();
        points_.assign(1, start);
        // Relative waypoints are each measured from the start, not from the waypoint before. The
        // originals stay untouched, so the points can be rebuilt from a new start.
        for (Vec3 w : waypoints_) points_.push_back(relative ? start + w : w);
        reach_.assign(1, 0.0f);
        for (size_t i = 1; i < points_.size(); ++i) reach_.push_back(reach_.back() + Vec3::Distance(points_[i - 1], points_[i]));
    }
    void Apply(float eased, float raw) override {
        access_.Set(Pick(raw, points_.front(), points_.back(), [&] {
            // Clamped, because an overshooting curve has no path to follow beyond the ends.
            const float d = mathf::Clamp01(eased) * reach_.back();
            // Finds the first point farther along than d. For reach 0, 3, 7 and eased 0.5, d is
            // 3.5 and i is 2, giving (3.5 - 3) / 4 = 0.125 of the last segment. The index is at
            // least 1 because reach_[0] is 0, and it runs past the end when d is the full length
            // or there are no waypoints.
            const size_t i = std::upper_bound(reach_.begin(), reach_.end(), d) - reach_.begin();
            if (i >= points_.size()) return points_.back();
            const float span = reach_[i] - reach_[i - 1];
            return Mix(points_[i - 1], points_[i], span > 0 ? (d - reach_[i - 1]) / span : 1.0f);
        }));
    }

private:
    A access_;
    std::vector<Vec3> waypoints_;
    std::vector<Vec3> points_;  // start, then the waypoints
    std::vector<float> reach_;  // path length up to each point
};

// Common exit for the value tweens, which all run on the scaled clock and so stand still at time
// scale 0.
TweenHandle Add(std::unique_ptr<TweenDriver> driver, float duration, const Object* moves) {
    return Manager().Add(std::move(driver), duration, Clock::Scaled, moves);
}

template <class T>
MemberAccess<T> Member(Transform& t, T (Transform::*get)() const, void (Transform::*set)(T)) {
    return {Ref<Transform>(t), get, set};
}

template <class T, class A>
TweenHandle ValueOn(Transform& t, A access, T end, float duration) {
    return Add(std::make_unique<ValueDriver<T, A>>(std::move(access), end), duration, &t);
}

template <class A>
TweenHandle JumpOn(Transform& t, A access, Vec3 end, float power, int jumps, float duration) {
    return Add(std::make_unique<JumpDriver<A>>(std::move(access), end, power, jumps), duration, &t);
}

}  // namespace

namespace detail {

template <class T>
TweenHandle To(Access<T> access, T end, float duration, const Object* moves) {
    return Add(std::make_unique<ValueDriver<T, Access<T>>>(std::move(access), end), duration, moves);
}

template <class T>
TweenHandle Punch(Access<T> access, T punch, float duration, int vibrato, float elasticity, const Object* moves) {
    return Add(std::make_unique<PunchDriver<T, Access<T>>>(std::move(access), punch, duration, vibrato, elasticity),
               duration, moves);
}

// Duration goes in twice: the driver derives its step count from it, and the manager times the
// tween with it.
template <class T>
TweenHandle Shake(Access<T> access, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                  const Object* moves) {
    return Add(std::make_unique<ShakeDriver<T, Access<T>>>(std::move(access), duration, strength, vibrato, randomness,
                                                           fadeOut, Manager().random()),
               duration, moves);
}

// The template bodies exist only in this source file, so a value type used elsewhere needs its
// instantiation here or the program won't link.
template TweenHandle To<float>(Access<float>, float, float, const Object*);
template TweenHandle To<int>(Access<int>, int, float, const Object*);
template TweenHandle To<Vec2>(Access<Vec2>, Vec2, float, const Object*);
template TweenHandle To<Vec3>(Access<Vec3>, Vec3, float, const Object*);
template TweenHandle To<Color>(Access<Color>, Color, float, const Object*);
template TweenHandle To<Quat>(Access<Quat>, Quat, float, const Object*);
template TweenHandle Punch<Vec2>(Access<Vec2>, Vec2, float, int, float, const Object*);
template TweenHandle Punch<Vec3>(Access<Vec3>, Vec3, float, int, float, const Object*);
template TweenHandle Shake<Vec2>(Access<Vec2>, float, float, int, float, bool, const Object*);
template TweenHandle Shake<Vec3>(Access<Vec3>, float, float, int, float, bool, const Object*);

}  // namespace detail

TweenHandle DelayedCall(float delay, std::function<void()> fn) {
    // A tween of zero length whose delay does the waiting. On the unscaled clock, it still fires
    // while the time scale is 0.
    return Manager().Add(std::make_unique<CallDriver>(std::move(fn)), 0, Clock::Unscaled).SetDelay(delay);
}

TweenHandle Move(Transform& t, Vec3 end, float duration) {
    return ValueOn(t, Member(t, &Transform::position, &Transform::SetPosition), end, duration);
}
TweenHandle LocalMove(Transform& t, Vec3 end, float duration) {
    return ValueOn(t, Member(t, &Transform::localPosition, &Transform::SetLocalPosition), end, duration);
}
// The axis tweens work in local space and write one component each, so X, Y and Z may run together
// with different durations.
TweenHandle LocalMoveX(Transform& t, float end, float duration) { return ValueOn(t, AxisAccess{t, 0}, end, duration); }
TweenHandle LocalMoveY(Transform& t, float end, float duration) { return ValueOn(t, AxisAccess{t, 1}, end, duration); }
TweenHandle LocalMoveZ(Transform& t, float end, float duration) { return ValueOn(t, AxisAccess{t, 2}, end, duration); }

TweenHandle Rotate(Transform& t, Quat end, float duration) {
    return ValueOn(t, Member(t, &Transform::rotation, &Transform::SetRotation), end, duration);
}
// The angles become a quaternion first, so only the final orientation counts and the short way is
// taken: 270 degrees about one axis plays as 90 the other way, and 360 as no turn.
TweenHandle Rotate(Transform& t, Vec3 eulerDegrees, float duration) {
    return Rotate(t, Quat::Euler(eulerDegrees), duration);
}
TweenHandle LocalRotate(Transform& t, Quat end, float duration) {
    return ValueOn(t, Member(t, &Transform::localRotation, &Transform::SetLocalRotation), end, duration);
}
TweenHandle LocalRotate(Transform& t, Vec3 eulerDegrees, float duration) {
    return LocalRotate(t, Quat::Euler(eulerDegrees), duration);
}

TweenHandle Scale(Transform& t, Vec3 end, float duration) {
    return ValueOn(t, Member(t, &Transform::localScale, &Transform::SetLocalScale), end, duration);
}
TweenHandle Scale(Transform& t, float end, float duration) { return Scale(t, Vec3(end, end, end), duration); }

// The end is a world position; the hop height is added along Up in that same space, whereas
// LocalJump does both in the parent's space.
TweenHandle Jump(Transform& t, Vec3 end, float power, int jumps, float duration) {
    return JumpOn(t, Member(t, &Transform::position, &Transform::SetPosition), end, power, jumps, duration);
}
TweenHandle LocalJump(Transform& t, Vec3 end, float power, int jumps, float duration) {
    return JumpOn(t, Member(t, &Transform::localPosition, &Transform::SetLocalPosition), end, power, jumps, duration);
}

TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    using A = MemberAccess<Vec3>;
    return Add(std::make_unique<PunchDriver<Vec3, A>>(Member(t, &Transform::localScale, &Transform::SetLocalScale),
                                                      punch, duration, vibrato, elasticity),
               duration, &t);
}
TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    using A = MemberAccess<Vec3>;
    return Add(std::make_unique<PunchDriver<Vec3, A>>(
                   Member(t, &Transform::localPosition, &Transform::SetLocalPosition), punch, duration, vibrato,
                   elasticity),
               duration, &t);
}
TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    using A = MemberAccess<Vec3>;
    return Add(std::make_unique<ShakeDriver<Vec3, A>>(
                   Member(t, &Transform::localPosition, &Transform::SetLocalPosition), duration, strength, vibrato,
                   randomness, fadeOut, Manager().random()),
               duration, &t);
}

// Waypoints are world positions and exclude the start, which is read from the transform at
// capture.
TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration) {
    using A = MemberAccess<Vec3>;
    return Add(std::make_unique<PathDriver<A>>(Member(t, &Transform::position, &Transform::SetPosition),
                                               std::move(waypoints)),
               duration, &t);
}

// The kill functions act on the manager that is current at the time of the call, which need not be
// the one that was current when a tween was made.
int Kill(int id) { return Manager().Kill(id); }
int Kill(std::string_view id) { return Manager().Kill(id); }
int Kill(const Object& target) { return Manager().Kill(target); }
int KillAll() { return Manager().KillAll(); }

}  // namespace engine::tween
