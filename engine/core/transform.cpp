/*
 * Keeps local position, rotation and scale as the stored state and derives world values from them
 * on demand. Local setters filter their input, write the field and call MarkDirty, which walks
 * down the children; world getters call Refresh, which walks up through dirty parents and caches
 * the result. World setters convert through the parent and end in the local setters. Both walks
 * follow the parent and child links that the scene graph rewires when an object is reparented.
 */
#include "engine/core/transform.h"

#include <cassert>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/scene_graph.h"
#include "engine/util/log.h"

namespace engine {

void Transform::Reflect(ClassBuilder<Transform>& c) {
    // The range declared for data is narrower than what code may set for positions: 1e6 here
    // against kMaxCoordinate at 1e9. The world properties store nothing of their own; writing them
    // changes the local values through the parent.
    constexpr NumberRange r = kPlacementRange;
    c.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition).Range(r.min, r.max)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale).Range(r.min, r.max)
        .Property("position", &Transform::position, &Transform::SetPosition).Range(r.min, r.max)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
}
ENGINE_REGISTER(Transform, "Transform");

void Transform::MarkDirty() {
    // Counted before the early return, so a further change to an already dirty node still shows in
    // worldVersion().
    ++version_;
    if (dirty_) return;  // a dirty node's subtree is dirty already: clean nodes clean their ancestors first
    dirty_ = true;
    for (SceneObject* child : object().children_) child->transform().MarkDirty();
}

// The parent is refreshed before its cache is read, and the flag is cleared last. A clean node
// therefore has clean ancestors, which is the rule MarkDirty's early return depends on.
void Transform::Refresh() const {
    if (!dirty_) return;
    SceneObject* p = object().parent_;
    if (p) {
        const Transform& pt = p->transform();
        pt.Refresh();
        // Parent on the left: with an unrotated parent at x = 10 and scale 2, a child at local x =
        // 3 lands at world x = 10 + 2 * 3 = 16.
        world_ = pt.world_ * Mat4::TRS(localPosition_, localRotation_, localScale_);
        // Normalized at each level so rounding errors do not build up down a deep hierarchy.
        worldRotation_ = (pt.worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vec3::Scale(pt.worldScale_, localScale_);
    } else {
        world_ = Mat4::TRS(localPosition_, localRotation_, localScale_);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

namespace {

// Readers refuse what cannot be held, so a NaN here is a fault of the code that computed it: caught in debug
// builds, where it enters, before it spreads to everything that follows the object; in release the component
// keeps its value. A runaway value (a speed far beyond any sound one, say) is held at the limit instead of
// overflowing into infinities, which would turn into NaNs further on. Both are logged once per run.
float Kept(float wanted, float old, float limit, const Transform& t, const char* what) {
    static bool warned = false;
    const bool nan = std::isnan(wanted);
    assert(!nan && "a transform's placement must stay a number");
    // With a limit of 1e9, -3e12 fails this test and comes back as -1e9, and positive infinity as
    // 1e9; a value exactly at the limit passes.
    if (!nan && std::fabs(wanted) <= limit) return wanted;
    if (!warned)
        log::Error(t.object().Path(), ": ", what, " component ", wanted, nan ? " refused" : " held at the limit ",
                   nan ? "" : std::to_string(limit), " (further ones are not logged)");
    warned = true;
    return nan ? old : std::copysign(limit, wanted);
}

// Components are judged separately: in release a NaN in x keeps the old x while y and z still take
// their new values.
Vec3 Kept(Vec3 wanted, Vec3 old, float limit, const Transform& t, const char* what) {
    return {Kept(wanted.x, old.x, limit, t, what), Kept(wanted.y, old.y, limit, t, what),
            Kept(wanted.z, old.z, limit, t, what)};
}

}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = Kept(p, localPosition_, kMaxCoordinate, *this, "position");
    MarkDirty();
}

void Transform::SetLocalRotation(Quat r) {
    const bool nan = std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z) || std::isnan(r.w);
    assert(!nan && "a transform's rotation must stay a number");
    // The sum is finite only if no component is infinite, so one test covers all four. Refused
    // input leaves the old rotation in place; accepted input is stored normalized.
    if (!nan && std::isfinite(r.x + r.y + r.z + r.w)) localRotation_ = r.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = Kept(s, localScale_, kMaxScale, *this, "scale");
    MarkDirty();
}

Vec3 Transform::position() const {
    Refresh();
    // The translation sits in the fourth row of the matrix, m[3][0] to m[3][2].
    return {world_.m[3][0], world_.m[3][1], world_.m[3][2]};
}

Quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

// Returns a reference to the cache, whose contents change on a later Refresh; copy the matrix to
// keep a snapshot.
const Mat4& Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}

void Transform::SetPosition(Vec3 p) {
    SceneObject* parent = object().parent_;
    // The coordinate limit applies to the converted local value, not to the world point passed in.
    SetLocalPosition(parent ? parent->transform().InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat r) {
    SceneObject* parent = object().parent_;
    // World rotation is parent * local, so the local part is the parent's inverse times the wanted
    // rotation, in that order.
    SetLocalRotation(parent ? Quat::Inverse(parent->transform().rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 d = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (d.SqrMagnitude() > 0) SetRotation(Quat::LookRotation(d, up));
}

void Transform::Translate(Vec3 delta, bool selfSpace) {
    // TransformDirection rotates but does not scale, so a self-space delta of length 1 moves the
    // object one world unit whatever its scale.
    SetPosition(position() + (selfSpace ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

Vec3 Transform::TransformPoint(Vec3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Inverse of T*R*S applied piecewise: cheaper and exact for non-uniform scale without shear.
    Refresh();
    // Undoes translation, then rotation, then scale. For an unrotated transform at x = 10 with
    // scale 2, world x = 14 gives 4 and then local x = 2.
    Vec3 local = Quat::Inverse(worldRotation_) * (world - position());
    // An axis scaled to zero has no inverse; 0 is returned for it instead of an infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y), safeDiv(local.z, worldScale_.z)};
}

Vec3 Transform::TransformVector(Vec3 local) const { return localToWorldMatrix().MultiplyVector(local); }

Transform* Transform::parent() const {
    SceneObject* p = object().parent_;
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& self = object();
    SceneObject* target = newParent ? &newParent->object() : nullptr;
    // Asking for the current parent changes nothing, sibling order included.
    if (target == self.parent_) return;
    if (target && (target == &self || target->IsDescendantOf(self))) {
        log::Error("SetParent: \"", self.Path(), "\" cannot become a child of its own descendant \"",
                   target->Path(), "\"");
        return;
    }
    if (target && self.kept_) self.kept_ = false;  // only roots are kept; a kept child follows its root
    // World values must be read before the relinking below, since Refresh computes them through
    // whichever parent is linked at that time.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    SceneGraph& graph = *self.graph_;
    graph.Detach(self);
    graph.AttachTo(self, target);
    if (worldPositionStays) {
        if (target) {
            const Transform& pt = target->transform();
            localPosition_ = pt.InverseTransformPoint(wp);
            localRotation_ = (Quat::Inverse(pt.rotation()) * wr).Normalized();
            Vec3 ps = pt.lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            // World scale is a product, so it is kept by division: world scale 6 under a parent of
            // scale 2 becomes local 3.
            localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force the subtree walk below
    MarkDirty();
    // Comes last, after links and placement are settled, because the new ancestors may differ in
    // active state from the old ones.
    graph.OnActiveChanged(self);
}

int Transform::childCount() const { return static_cast<int>(object().children_.size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = object().children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[index]->transform();
}

Transform* Transform::Find(std::string_view name) const {
    SceneObject* c = object().FindChild(name);
    return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    const SceneObject& self = object();
    // Roots have no parent list, so their index is their place in the graph's root list.
    const auto& siblings = self.parent_ ? self.parent_->children_ : self.graph_->roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == &self) return static_cast<int>(i);
    return 0;
}

void Transform::SetAsLastSibling() {
    SceneObject& self = object();
    SceneGraph& graph = *self.graph_;
    // Read before Detach, so reattaching does not depend on what Detach leaves in the link.
    // Sibling order plays no part in Refresh, so nothing is marked dirty.
    SceneObject* p = self.parent_;
    graph.Detach(self);
    graph.AttachTo(self, p);
}

}  // namespace engine
