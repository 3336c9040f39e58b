// The tween factories and kills game code calls: engine::tween::Move(transform, end, 0.2f) and so on.
// Everything goes to the current TweenManager (engine/core/current.h); the rules (clocks, delays, loops, targets, callbacks) are
// in engine/tween/tween_manager.h. Each factory returns the handle for the fluent setup.
//
// Defaults: delayed calls run on the unscaled clock, everything else on the scaled clock; ease OutQuad;
// one pass. Start values are read when the tween starts (after its delay), and SetRelative makes the end an
// offset from that start (added; multiplied for rotations). Transform shortcuts target their transform.
//
// Generic value tweens take a getter and a setter. The value type comes from the getter: float, int (each
// step rounds toward the end value: a label counting up shows the next integer as soon as it is passed),
// Vec2, Vec3, Color or Quat (rotations go the shortest way). Give the tween a target with SetTarget, or use the
// component forms below, which target the component: a getter and setter may then use the component
// freely, because they are only called while it lives.
//     tween::To(group, &ViewGroup::alpha, 0.0f, 0.3f).SetClock(Clock::Unscaled);
//     tween::To(slider, &Slider::value, &Slider::SetValue, 0.5f, 0.5f);
//
// Shapes: a jump is a straight move from start to end plus `jumps` parabolic hops of height `power` on top,
// landing exactly on the end. A punch swings from the start toward the punch vector and back, in
// 1 + floor(vibrato x duration) shrinking half swings; each swing back reaches `elasticity` of the way past
// the start, and it ends exactly at the start. A shake jumps between max(2, floor(vibrato x duration))
// random offsets of up to `strength`, each about opposite the last (within `randomness` degrees), shrinking
// with fadeOut, and ends exactly at the start. A path runs at constant speed along straight lines from the
// start through the waypoints (world positions) and stops exactly on the last.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quat.h"
#include "engine/tween/tween_manager.h"

namespace engine {

class Transform;

namespace tween {

namespace detail {

template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                                   std::is_same_v<T, Vec3> || std::is_same_v<T, Color> || std::is_same_v<T, Quat>;
template <class T>
inline constexpr bool kShakeable = std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>;
template <class G>
using ValueOf = std::decay_t<std::invoke_result_t<G&>>;

template <class T>
struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
    T Get() const { return get(); }
    void Set(T v) const { set(v); }
};

/// Getter and setter through accessors of `target` (declared on its class or a base), resolved by handle on
/// every call.
template <class C, class M, class N, class T, class A>
Access<T> Accessors(C& target, T (M::*get)() const, void (N::*set)(A)) {
    static_assert(std::is_base_of_v<M, C> && std::is_base_of_v<N, C>);
    Ref<C> ref(target);
    return {[ref, get]() -> T {
                C* c = ref.get();
                return c ? (c->*get)() : T{};
            },
            [ref, set](T v) {
                if (C* c = ref.get()) (c->*set)(v);
            }};
}

// `moves`: the object the accessors write to; the tween dies with it and targets it.
template <class T>
TweenHandle To(Access<T> access, T end, float duration, const Object* moves);
template <class T>
TweenHandle Punch(Access<T> access, T punch, float duration, int vibrato, float elasticity, const Object* moves);
template <class T>
TweenHandle Shake(Access<T> access, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                  const Object* moves);

}  // namespace detail

/// Calls `fn` once `delay` seconds have passed (unscaled unless SetClock says otherwise). SetTarget binds it
/// to an owner: it never fires once the owner is destroyed.
TweenHandle DelayedCall(float delay, std::function<void()> fn);

template <class G, class S>
TweenHandle To(G getter, S setter, std::type_identity_t<detail::ValueOf<G>> end, float duration) {
    using T = detail::ValueOf<G>;
    static_assert(detail::kTweenable<T>, "tweens move float, int, Vec2, Vec3, Color or Quat values");
    return detail::To<T>({std::move(getter), std::move(setter)}, end, duration, nullptr);
}

/// A field of a component (declared on its class or a base); targets it.
template <class C, class M, class T>
TweenHandle To(C& target, T M::*field, std::type_identity_t<T> end, float duration) {
    static_assert(detail::kTweenable<T>, "tweens move float, int, Vec2, Vec3, Color or Quat values");
    static_assert(std::is_base_of_v<M, C>);
    Ref<C> ref(target);
    return detail::To<T>({[ref, field]() -> T {
                              C* c = ref.get();
                              return c ? c->*field : T{};
                          },
                          [ref, field](T v) {
                              if (C* c = ref.get()) c->*field = v;
                          }},
                         end, duration, &target);
}

/// A value behind a getter and a setter of a component; targets it.
template <class C, class M, class N, class T, class A>
TweenHandle To(C& target, T (M::*get)() const, void (N::*set)(A), std::type_identity_t<T> end, float duration) {
    static_assert(detail::kTweenable<T>, "tweens move float, int, Vec2, Vec3, Color or Quat values");
    return detail::To<T>(detail::Accessors(target, get, set), end, duration, &target);
}

/// Punch and shake of any Vec2 or Vec3 value; both end exactly at the start value.
template <class G, class S>
TweenHandle Punch(G getter, S setter, std::type_identity_t<detail::ValueOf<G>> punch, float duration, int vibrato = 10,
                  float elasticity = 1) {
    using T = detail::ValueOf<G>;
    static_assert(detail::kShakeable<T>, "punches move Vec2 or Vec3 values");
    return detail::Punch<T>({std::move(getter), std::move(setter)}, punch, duration, vibrato, elasticity, nullptr);
}
template <class G, class S>
TweenHandle Shake(G getter, S setter, float duration, float strength, int vibrato = 10, float randomness = 90,
                  bool fadeOut = true) {
    using T = detail::ValueOf<G>;
    static_assert(detail::kShakeable<T>, "shakes move Vec2 or Vec3 values");
    return detail::Shake<T>({std::move(getter), std::move(setter)}, duration, strength, vibrato, randomness, fadeOut,
                            nullptr);
}

// Transform shortcuts.
TweenHandle Move(Transform& t, Vec3 end, float duration);       ///< world position
TweenHandle LocalMove(Transform& t, Vec3 end, float duration);
TweenHandle LocalMoveX(Transform& t, float end, float duration);  ///< one local axis; the others are left alone
TweenHandle LocalMoveY(Transform& t, float end, float duration);
TweenHandle LocalMoveZ(Transform& t, float end, float duration);
TweenHandle Rotate(Transform& t, Quat end, float duration);     ///< world rotation, the shortest way
TweenHandle Rotate(Transform& t, Vec3 eulerDegrees, float duration);
TweenHandle LocalRotate(Transform& t, Quat end, float duration);
TweenHandle LocalRotate(Transform& t, Vec3 eulerDegrees, float duration);
TweenHandle Scale(Transform& t, Vec3 end, float duration);      ///< local scale
TweenHandle Scale(Transform& t, float end, float duration);
TweenHandle Jump(Transform& t, Vec3 end, float power, int jumps, float duration);  ///< world position
TweenHandle LocalJump(Transform& t, Vec3 end, float power, int jumps, float duration);
TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);  ///< local
TweenHandle ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);  ///< local position
TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration);

// Kills of the current World's tweens; none completes. Each returns how many it killed.
int Kill(int id);
int Kill(std::string_view id);
int Kill(const Object& target);
int KillAll();

}  // namespace tween
}  // namespace engine
