/*
 * Combines the groups on an object and its ancestors into one state, working from the topmost
 * object down so that each level changes what its parent passed on. Nothing is cached, so a change
 * shows at the next query.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/registry.h"

namespace engine {

void CanvasGroup::Reflect(ClassBuilder<CanvasGroup>& c) {
    c.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
ENGINE_REGISTER(CanvasGroup, "CanvasGroup");

void CanvasGroup::SetAlpha(float a) { alpha_ = mathf::Clamp01(a); }

namespace {
// The enabled groups on one object, without allocating (this runs for every element of every traversal).
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const auto& c : object.components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->IsDestroying()) f(*g);
}
}  // namespace

GroupState CanvasGroup::Apply(const SceneObject& object, GroupState inherited) {
    GroupState s = inherited;
    // Resetting needs its own pass: in a single loop, a group with ignoreParentGroups would also
    // discard the groups listed before it on the same object.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        if (g.ignoreParentGroups) s = {};
    });
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Alphas multiply: 0.5 inherited and 0.5 here give 0.25.
        s.alpha *= g.alpha();
        s.interactable = s.interactable && g.interactable;
        s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    });
    return s;
}

GroupState CanvasGroup::StateOf(const SceneObject& object) {
    return Apply(object, object.parent() ? StateOf(*object.parent()) : GroupState{});
}

}  // namespace engine
