// Canvas: the root of a UI tree.
//
// Screen space (the default): the canvas covers the screen. Its size in canvas units follows a reference
// resolution (1080 x 1920) scaled to the screen: the scale factor blends, in log space, the width ratio
// (match 0) and the height ratio (match 1). The canvas drives its own Transform: it sits at the screen centre,
// unrotated, scaled by the factor, so every element's world position is in screen pixels.
// World space: the canvas is an ordinary object (labels and bars above characters); its Transform places and
// scales it, and its RectTransform (if any) gives its size. It is drawn with the scene and never hit-tested.
//
// Only the topmost Canvas of a chain is a root; a Canvas nested under another one is a plain container.
// Root canvases draw by sortingOrder, then hierarchy order; inside one, later siblings draw on top.
// A disabled Canvas component hides its whole tree (not drawn, not hit, its buttons not clickable).
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;

enum class CanvasMode { ScreenSpace = 0, WorldSpace = 1 };

class Canvas final : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};

    static void Reflect(ClassBuilder<Canvas>& c);
    void OnCreate() override;

    CanvasMode renderMode() const { return mode_; }
    Vec2 referenceResolution() const { return reference_; }
    /// 0 = match the width ratio, 1 = the height ratio; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void SetRenderMode(CanvasMode mode);
    void SetReferenceResolution(Vec2 r);
    void SetMatchWidthOrHeight(float m);

    int sortingOrder = 0;  ///< among root canvases: higher draws on top

    /// No Canvas above this one.
    bool IsRoot() const;
    /// A root screen-space canvas: it places its object and sizes the rectangles below it.
    bool DrivesLayout() const;
    /// Canvas units to pixels (1 for world-space canvases).
    float scaleFactor() const;
    /// Size of a screen-space canvas in canvas units: the screen divided by the scale factor.
    Vec2 size() const;
    /// Puts a root screen-space canvas's Transform at the screen centre with its scale; no-op otherwise.
    void SyncRoot() const;

    /// The scale factor of a screen-space canvas with these settings on a screen of `screen` pixels.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    /// The root canvas above (or on) `object`; null when there is none.
    static Canvas* RootOf(const SceneObject& object);

private:
    CanvasMode mode_ = CanvasMode::ScreenSpace;
    Vec2 reference_ = kReferenceResolution;
    float match_ = 0;
};

}  // namespace engine
