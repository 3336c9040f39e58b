/*
 * Turns the screen size into a scale factor and writes it, with the screen centre, into the
 * Transform of a root screen-space canvas. Layout setters run inside ChangeLayout, which syncs the
 * subtree before and after the change, so descendants keep their anchoredPosition. RectTransform's
 * sync passes call SyncRoot before they lay out what lies below.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace engine {

ENGINE_ENUM(CanvasMode, {{"ScreenSpace", 0}, {"WorldSpace", 1}});

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    c.Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Property("referenceResolution", &Canvas::referenceResolution, &Canvas::SetReferenceResolution)
        .Property("matchWidthOrHeight", &Canvas::matchWidthOrHeight, &Canvas::SetMatchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}
ENGINE_REGISTER(Canvas, "Canvas");

// A new canvas may change the frame its children are laid out in, so the whole subtree is synced,
// not just this object.
void Canvas::OnCreate() { RectTransform::SyncSubtree(object()); }

void Canvas::SetRenderMode(CanvasMode mode) {
    ChangeLayout(object(), [&] { mode_ = mode; });
}

void Canvas::SetReferenceResolution(Vec2 r) {
    ChangeLayout(object(), [&] { reference_ = r; });
}

void Canvas::SetMatchWidthOrHeight(float m) {
    ChangeLayout(object(), [&] { match_ = mathf::Clamp01(m); });
}

bool Canvas::IsRoot() const {
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::DrivesLayout() const { return mode_ == CanvasMode::ScreenSpace && IsRoot(); }

// For reference 1080 x 1920 on a 1080 x 2400 screen the ratios are 1 and 1.25: match 0 gives 1,
// match 1 gives 1.25 and match 0.5 about 1.118. A non-positive dimension gives 1, which keeps the
// divisions and logarithms defined.
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending in log space makes match 0.5 the geometric mean of the two ratios.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(mathf::Lerp(logWidth, logHeight, match));
}

float Canvas::scaleFactor() const {
    return mode_ == CanvasMode::ScreenSpace ? ScaleFor(Screen::size(), reference_, match_) : 1.0f;
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

void Canvas::SyncRoot() const {
    if (!DrivesLayout()) return;
    Transform& t = transform();
    float s = scaleFactor();
    Vec3 centre{Screen::size().x / 2, Screen::size().y / 2, 0};
    // Each write is skipped when the value already holds, so repeated syncs leave the Transform
    // untouched.
    if (!(t.position() == centre)) t.SetPosition(centre);
    if (!(t.rotation() == Quat::Identity())) t.SetRotation(Quat::Identity());
    if (!(t.lossyScale() == Vec3{s, s, s})) {
        // The parent's scale is divided out to reach a world scale of s: s = 2 under a parent
        // scaled by 4 needs a local scale of 0.5. A zero parent scale cannot be divided out, so s
        // is used as is.
        Vec3 ps = t.parent() ? t.parent()->lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        t.SetLocalScale({div(s, ps.x), div(s, ps.y), div(s, ps.z)});
    }
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace engine
