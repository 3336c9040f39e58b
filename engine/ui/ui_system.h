// UiSystem: the UI model as a whole. It keeps the screen size, lays out every canvas, answers the over-UI
// hit test the finger events carry, and lists what the front end draws.
//
// Draw order: root canvases by sortingOrder, then hierarchy order; inside a canvas, hierarchy pre-order
// (a parent under its children, later siblings on top; on one object, components in order). The hit test
// walks the same order backwards, so the topmost element wins. Inactive objects, disabled components and
// disabled canvases take part in neither. World-space canvases are drawn but never hit.
//
// An element blocks a finger when its point falls inside its rectangle and it is a target: an enabled Image
// with raycastTarget, or an enabled Button; and the CanvasGroups above it block raycasts and leave it some
// alpha (a view faded to 0 lets fingers through even if it still claims to block). The button a hit
// belongs to is the nearest enabled Button on the element or its ancestors inside the canvas.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vec.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/screen.h"

namespace engine {

class Button;
class Canvas;
class Image;
class Label;
class SceneGraph;
class SceneObject;

struct UiHit {
    bool overUi = false;       ///< the point is over an element that blocks fingers
    Ref<SceneObject> element;  ///< the topmost such element
    Ref<Button> button;        ///< the button it belongs to, if any
};

/// One thing to draw. The pointers are valid until the scene changes: use the list in the frame it was made.
struct UiDrawItem {
    enum class Kind { Image, Label };
    Kind kind = Kind::Image;
    const Canvas* canvas = nullptr;
    bool worldSpace = false;  ///< corners are world units for the camera; otherwise screen pixels
    Vec3 corners[4];          ///< bottom-left, top-left, top-right, bottom-right
    Color color;              ///< the element's colour with the groups' alpha applied
    float groupAlpha = 1;     ///< multiply label runs' alpha by this
    float scale = 1;          ///< world size of one canvas unit along y (pixels per unit on screen canvases)
    const Image* image = nullptr;
    const Label* label = nullptr;
};

class UiSystem {
public:
    explicit UiSystem(SceneGraph& graph) : graph_(graph) {}

    Vec2 screenSize() const { return screen_; }
    /// Re-lays out every canvas; elements keep their anchored positions.
    void SetScreenSize(Vec2 size);

    /// Root canvases, inactive ones included, in draw order.
    std::vector<Canvas*> RootCanvases() const;
    /// Brings the layout of every canvas up to date (the hit test and the draw list do this first).
    void SyncLayout();
    UiHit HitTest(Vec2 screenPoint);
    std::vector<UiDrawItem> DrawList();

private:
    struct HitWalk;
    struct DrawWalk;

    SceneGraph& graph_;
    Vec2 screen_{Screen::kDefaultWidth, Screen::kDefaultHeight};
};

/// The current World's hit test at a screen point (pixels, origin bottom-left).
UiHit UiHitTest(Vec2 screenPoint);

}  // namespace engine
