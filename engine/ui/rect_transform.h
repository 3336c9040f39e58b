// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle.
//
// The object's Transform stays the one source of placement (its local scale and rotation apply, and game
// code may move a UI element through it); the RectTransform adds anchors, pivot and sizeDelta, all in the
// parent's units:
//   size             = (anchorMax - anchorMin) * parent size + sizeDelta
//   anchor reference = the point at lerp(anchorMin, anchorMax, pivot) of the parent's rectangle
//   anchoredPosition = Transform local position (x, y) - anchor reference
// When a parent's rectangle changes (screen size, its anchors, pivot or size), the children keep their
// anchoredPosition: their local positions move with the anchors. Reparenting keeps the Transform's values
// instead. The parent rectangle is the parent's RectTransform, or the canvas when the parent is a
// screen-space root canvas; under a plain object it is an empty rectangle at the parent's origin.
//
// In scene data give anchoredPosition: an object's plain "position" is read before its RectTransform's
// fields and then moves with the anchors as they are set.
// Under a screen-space canvas, world units are screen pixels (the canvas places its root at the screen
// centre, scaled by its scale factor), so ScreenRect and ContainsScreenPoint work in pixels.
// Every setter has the plain shape a value tween can drive.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;
class Canvas;

/// An axis-aligned rectangle; (x, y) is its minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    /// Half-open: the minimum edges belong to the rectangle, the maximum edges to the neighbour.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
public:
    static void Reflect(ClassBuilder<RectTransform>& c);
    void OnCreate() override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 p);

    /// The rectangle in its own local units, relative to the pivot.
    Rect rect() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right (pixels under a screen-space canvas).
    void GetWorldCorners(Vec3 (&out)[4]) const;
    /// Bounds of the world corners in x and y: the element's pixels under a screen-space canvas.
    Rect ScreenRect() const;
    /// Whether a screen point falls inside the rectangle, rotation and scale included; never with zero scale.
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    /// Brings this element's Transform up to date with its anchors (ancestors first). Cheap when nothing
    /// changed; every accessor above calls it.
    void Sync() const;
    /// Syncs the ancestors of `root`, then every RectTransform (and root canvas) of its subtree, top-down.
    static void SyncSubtree(const SceneObject& root);

private:
    friend class UiSystem;  // syncs whole canvases once, then reads without syncing

    /// The rectangle children are laid out in: its size and pivot.
    struct Frame {
        Vec2 size;
        Vec2 pivot;
    };
    /// What `parent` offers its children: a driving canvas, its RectTransform, or an empty frame.
    static Frame FrameOf(const SceneObject* parent);
    /// The root rectangle of a screen-space canvas is the canvas itself.
    const Canvas* DrivingCanvas() const;
    Vec2 EffectivePivot() const;
    Vec2 SizeIn(const Frame& parent) const;
    Vec2 Size() const;
    static Rect RectOf(Vec2 size, Vec2 pivot);
    void SyncSelf(const Frame& parent) const;
    static void SyncAncestors(const SceneObject& object);
    static void SyncDown(const SceneObject& object, const Frame& parent);
    // Valid right after a sync: they use the size that sync computed.
    void CornersUnsynced(Vec3 (&out)[4]) const;
    bool ContainsUnsynced(Vec2 screenPoint) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // The anchor reference the Transform's local position is currently measured from, and for which parent.
    mutable Vec2 anchorRef_;
    mutable Handle syncedParent_;
    mutable bool synced_ = false;
    mutable Vec2 syncedSize_;
};

/// Applies a change that moves rectangles under `root`: the subtree is brought up to date first, so
/// that after the change every element keeps its anchoredPosition.
template <class F>
void ChangeLayout(const SceneObject& root, F&& apply) {
    RectTransform::SyncSubtree(root);
    apply();
    RectTransform::SyncSubtree(root);
}

}  // namespace engine
