/*
 * Computes each rectangle from its parent's frame and shifts the Transform's local position when
 * the anchor reference moves. The mutable fields remember the last reference, parent and size,
 * which is how a const sync can tell a moved anchor from a move made through the Transform.
 * Syncing runs top-down, because scales and positions below depend on those above. The Unsynced
 * readers rely on a sync having just run.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
    c.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
}
ENGINE_REGISTER(RectTransform, "RectTransform");

void RectTransform::OnCreate() { Sync(); }

const Canvas* RectTransform::DrivingCanvas() const {
    const Canvas* c = object().GetComponent<Canvas>();
    return c && c->DrivesLayout() ? c : nullptr;
}

// A driving canvas sits at the screen centre, so its rectangle is centred whatever pivot is
// stored.
Vec2 RectTransform::EffectivePivot() const { return DrivingCanvas() ? Vec2{0.5f, 0.5f} : pivot_; }

// Size() calls back here for the grandparent, so the recursion climbs until it meets a driving
// canvas, an object without a RectTransform or the top of the tree.
RectTransform::Frame RectTransform::FrameOf(const SceneObject* parent) {
    if (!parent) return {};
    if (const Canvas* c = parent->GetComponent<Canvas>(); c && c->DrivesLayout()) return {c->size(), {0.5f, 0.5f}};
    if (const RectTransform* r = parent->GetComponent<RectTransform>()) return {r->Size(), r->EffectivePivot()};
    return {};
}

Vec2 RectTransform::SizeIn(const Frame& parent) const {
    if (const Canvas* c = DrivingCanvas()) return c->size();
    // Anchors 0 to 1 in a parent 1080 wide with sizeDelta -40 give 1040; equal anchors leave
    // sizeDelta alone as the size.
    return Mul(anchorMax_ - anchorMin_, parent.size) + sizeDelta_;
}

Vec2 RectTransform::Size() const { return SizeIn(FrameOf(object().parent())); }

Rect RectTransform::RectOf(Vec2 size, Vec2 pivot) {
    // The pivot is the local origin: size 100 x 50 with pivot (0.5, 0) starts at (-50, 0).
    Vec2 min = -Mul(pivot, size);
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::SyncSelf(const Frame& parent) const {
    // Stored before the early return, since the Unsynced readers need the size for a driving
    // canvas too.
    syncedSize_ = SizeIn(parent);
    if (DrivingCanvas()) return;  // the canvas places this object
    const SceneObject* p = object().parent();
    Handle parentHandle = p ? p->handle() : Handle{};
    Vec2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    // Measured from the parent's pivot, its local origin. With anchors at 1 and parent pivot 0.5,
    // a width of 1000 gives 500; growing to 1200 gives 600, so the local x moves by 100.
    Vec2 ref = Mul(parent.size, anchor - parent.pivot);
    // On the first sync or after reparenting there is no earlier reference to compare with, so the
    // position stays and only the new reference is recorded.
    if (synced_ && parentHandle == syncedParent_ && !(ref == anchorRef_)) {
        Vec3 local = transform().localPosition();
        local.x += ref.x - anchorRef_.x;
        local.y += ref.y - anchorRef_.y;
        transform().SetLocalPosition(local);
    }
    anchorRef_ = ref;
    syncedParent_ = parentHandle;
    synced_ = true;
}

void RectTransform::SyncAncestors(const SceneObject& object) {
    const SceneObject* p = object.parent();
    if (!p) return;
    // Recursing first makes the topmost ancestor sync before those below it.
    SyncAncestors(*p);
    if (const Canvas* c = p->GetComponent<Canvas>()) c->SyncRoot();
    if (const RectTransform* r = p->GetComponent<RectTransform>()) r->SyncSelf(FrameOf(p->parent()));
}

void RectTransform::SyncDown(const SceneObject& object, const Frame& parent) {
    // Stays empty for a plain object, so its children are laid out around its origin with no
    // parent size.
    Frame own;
    if (const Canvas* c = object.GetComponent<Canvas>(); c && c->DrivesLayout()) {
        c->SyncRoot();
        own = {c->size(), {0.5f, 0.5f}};
    }
    if (const RectTransform* r = object.GetComponent<RectTransform>()) {
        r->SyncSelf(parent);
        // syncedSize_ was just computed by SyncSelf; calling Size() would climb the ancestors
        // again for each element.
        own = {r->syncedSize_, r->EffectivePivot()};
    }
    for (const SceneObject* child : object.children()) SyncDown(*child, own);
}

void RectTransform::Sync() const {
    SyncAncestors(object());
    if (const Canvas* c = object().GetComponent<Canvas>()) c->SyncRoot();
    SyncSelf(FrameOf(object().parent()));
}

void RectTransform::SyncSubtree(const SceneObject& root) {
    SyncAncestors(root);
    SyncDown(root, FrameOf(root.parent()));
}

void RectTransform::SetAnchorMin(Vec2 v) {
    ChangeLayout(object(), [&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(Vec2 v) {
    ChangeLayout(object(), [&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(Vec2 v) {
    ChangeLayout(object(), [&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vec2 v) {
    ChangeLayout(object(), [&] { sizeDelta_ = v; });
}

Vec2 RectTransform::anchoredPosition() const {
    // The sync must come first: with a stale anchorRef_, a parent's resize would look like a
    // change of anchoredPosition.
    Sync();
    Vec3 local = transform().localPosition();
    return Vec2{local.x, local.y} - anchorRef_;
}

// Needs no ChangeLayout, because children depend on this element's size and pivot, not its
// position. The local z is kept.
void RectTransform::SetAnchoredPosition(Vec2 p) {
    Sync();
    Vec3 local = transform().localPosition();
    transform().SetLocalPosition({anchorRef_.x + p.x, anchorRef_.y + p.y, local.z});
}

Rect RectTransform::rect() const { return RectOf(Size(), EffectivePivot()); }

void RectTransform::GetWorldCorners(Vec3 (&out)[4]) const {
    Sync();
    CornersUnsynced(out);
}

void RectTransform::CornersUnsynced(Vec3 (&out)[4]) const {
    Rect r = RectOf(syncedSize_, EffectivePivot());
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

Rect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Rotation or negative scale can put any corner at an extreme, so all four are compared: a 100
    // x 100 square turned by 45 degrees spans about 141.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Sync();
    return ContainsUnsynced(screenPoint);
}

bool RectTransform::ContainsUnsynced(Vec2 screenPoint) const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    // A flattened axis has no inverse to map the point back through.
    if (scale.x == 0 || scale.y == 0) return false;
    // The point takes the element's own z, so an element without tilt sees it in its own plane.
    Vec3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.position().z});
    return RectOf(syncedSize_, EffectivePivot()).Contains({local.x, local.y});
}

}  // namespace engine
