/*
 * Finds the root canvases and walks their trees for hit tests and draw lists. HitTest and DrawList
 * first sync the whole layout, then run HitWalk or DrawWalk, which read rectangles without syncing
 * again. Both walks carry a GroupState down the tree, so each object sees the combined effect of
 * the groups above it. HitWalk goes through canvases and children in reverse draw order and stops
 * at the first hit.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_graph.h"
#include "engine/core/current.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The descent stops at the first canvas of a branch, which is what keeps nested canvases out of
// the list.
void CollectRootCanvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (o.IsDestroying()) return;
    if (Canvas* c = o.GetComponent<Canvas>()) {
        out.push_back(c);
        return;
    }
    for (SceneObject* child : o.children()) CollectRootCanvases(*child, out);
}

// Looks at the object's own flag only. The walks stop at an invisible object, so the ancestors
// inside the canvas have already passed.
bool Visible(const SceneObject& o) { return o.activeSelf() && !o.IsDestroying(); }

// Groups on objects above the canvas still count, so a walk starts from their state rather than
// from the defaults.
GroupState InheritedState(const SceneObject& canvasObject) {
    return canvasObject.parent() ? CanvasGroup::StateOf(*canvasObject.parent()) : GroupState{};
}

bool IsTarget(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// The climb includes the canvas object and ends there. An image inside a button thus reports that
// button.
Button* ButtonOf(SceneObject& hit, const SceneObject& canvasObject) {
    for (SceneObject* o = &hit; o; o = o == &canvasObject ? nullptr : o->parent())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace

// The first sync settles local positions against the old size. Without it, elements with pending
// changes would be measured against the new size and lose their anchored positions.
void UiSystem::SetScreenSize(Vec2 size) {
    std::vector<Canvas*> canvases = RootCanvases();
    for (Canvas* c : canvases) RectTransform::SyncSubtree(c->object());
    screen_ = size;
    for (Canvas* c : canvases) RectTransform::SyncSubtree(c->object());
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (SceneObject* root : graph_.roots()) CollectRootCanvases(*root, out);
    // The sort must be stable: canvases with equal sortingOrder keep their hierarchy order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::SyncLayout() {
    for (Canvas* c : RootCanvases()) RectTransform::SyncSubtree(c->object());
}

// Visit returns true once `hit` is filled, which ends the search at every level above. The layout
// must be synced before the walk starts.
struct UiSystem::HitWalk {
    Vec2 point;
    const SceneObject* canvasObject;
    UiHit hit;

    // Reverse draw order: children last to first, then the object itself.
    bool Visit(SceneObject& o, GroupState inherited) {
        if (!Visible(o)) return false;
        GroupState s = CanvasGroup::Apply(o, inherited);
        const auto& children = o.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Visit(**it, s)) return true;
        // Tested after the children, because a child group with ignoreParentGroups can still block
        // fingers when this object's state does not.
        if (!s.blocksRaycasts || s.alpha <= 0 || !IsTarget(o)) return false;
        const RectTransform* r = o.GetComponent<RectTransform>();
        if (!r || !r->ContainsUnsynced(point)) return false;
        hit.overUi = true;
        hit.element = &o;
        hit.button = ButtonOf(o, *canvasObject);
        return true;
    }
};

struct UiSystem::DrawWalk {
    const Canvas* canvas;
    std::vector<UiDrawItem>& out;

    void Visit(const SceneObject& o, GroupState inherited) {
        if (!Visible(o)) return;
        GroupState s = CanvasGroup::Apply(o, inherited);
        // Zero alpha skips only this object's own items. The children are still visited, since a
        // group below may ignore its parents.
        if (const RectTransform* r = o.GetComponent<RectTransform>(); r && s.alpha > 0) {
            for (const auto& c : o.components()) {
                if (!c->enabled() || c->IsDestroying()) continue;
                if (const auto* image = dynamic_cast<const Image*>(c.get()))
                    Add(*r, UiDrawItem::Kind::Image, image->color, s.alpha).image = image;
                else if (const auto* label = dynamic_cast<const Label*>(c.get()))
                    Add(*r, UiDrawItem::Kind::Label, label->color, s.alpha).label = label;
            }
        }
        for (const SceneObject* child : o.children()) Visit(*child, s);
    }

    // The returned reference points into `out` and holds only until the next item is added, so
    // callers fill in their pointer at once.
    UiDrawItem& Add(const RectTransform& r, UiDrawItem::Kind kind, Color color, float alpha) {
        UiDrawItem& item = out.emplace_back();
        item.kind = kind;
        item.canvas = canvas;
        item.worldSpace = canvas->renderMode() == CanvasMode::WorldSpace;
        r.CornersUnsynced(item.corners);
        item.color = color;
        // A colour alpha of 0.8 under a group alpha of 0.5 becomes 0.4. groupAlpha keeps the 0.5
        // for label runs, which bring their own colours.
        item.color.a *= alpha;
        item.groupAlpha = alpha;
        item.scale = r.transform().lossyScale().y;
        return item;
    }
};

UiHit UiSystem::HitTest(Vec2 screenPoint) {
    SyncLayout();
    std::vector<Canvas*> canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        // DrivesLayout() leaves out world-space canvases, whose corners are not in screen pixels.
        if (!c->DrivesLayout() || !c->IsActiveAndEnabled()) continue;
        HitWalk walk{screenPoint, &c->object(), {}};
        if (walk.Visit(c->object(), InheritedState(c->object()))) return walk.hit;
    }
    return {};
}

std::vector<UiDrawItem> UiSystem::DrawList() {
    SyncLayout();
    std::vector<UiDrawItem> out;
    for (Canvas* c : RootCanvases()) {
        if (!c->IsActiveAndEnabled()) continue;
        DrawWalk{c, out}.Visit(c->object(), InheritedState(c->object()));
    }
    return out;
}

UiHit UiHitTest(Vec2 screenPoint) { return Current<UiSystem>::Get().HitTest(screenPoint); }

}  // namespace engine
