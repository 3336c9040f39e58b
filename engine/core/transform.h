// Transform: placement of a scene object relative to its parent, and the hierarchy operations.
//
// Local position, rotation and scale are the stored state; world values are computed and cached, and every
// change marks the subtree dirty. `worldVersion()` increases whenever the world placement may have changed,
// so systems (physics, renderer) can skip unchanged objects. World scale is the product of local scales
// (rotation shear ignored), which is what collider sizes follow.
//
// Positions and scales read from outside (data, automation) lie within kPlacementRange per component. What code
// sets is held within kMaxCoordinate (positions) and kMaxScale, so a runaway value stops at the limit instead
// of overflowing; a NaN asserts in debug builds and is ignored in release (each logged once per run).
#pragma once

#include "engine/core/component.h"
#include "engine/core/numbers.h"
#include "engine/math/quat.h"

namespace engine {

template <class C>
class ClassBuilder;

class Transform final : public Component {
public:
    static void Reflect(ClassBuilder<Transform>& c);
    static constexpr NumberRange kPlacementRange{-1e6, 1e6};  ///< m (and scale factor), per component
    static constexpr float kMaxCoordinate = 1e9f;             ///< m, per component, either way
    static constexpr float kMaxScale = 1e6f;                  ///< per component, either way

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat r);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    /// Turns the object so its forward is `f` (up kept as close to world up as possible).
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
    /// Moves by `delta` in world space (or in the object's own axes when `selfSpace`).
    void Translate(Vec3 delta, bool selfSpace = false);
    /// Turns by Euler degrees about the object's own axes.
    void Rotate(Vec3 eulerDegrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    Transform* parent() const;
    /// Reparents; `worldPositionStays` keeps the world placement, otherwise the local values are kept.
    /// A null parent makes it a root. Refused (with a log line) when it would create a cycle.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// Direct child by name, inactive ones included.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    uint64_t worldVersion() const { return version_; }

private:
    void MarkDirty();
    void Refresh() const;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();

    mutable bool dirty_ = true;
    mutable Mat4 world_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::One();
    uint64_t version_ = 1;
};

}  // namespace engine
