// CanvasGroup: fades and locks a UI subtree at once (the game's views).
//
// alpha multiplies into everything below; interactable and blocksRaycasts are inherited (a child group can
// only turn them off), unless a group sets ignoreParentGroups: then the groups above it no longer count.
// Several groups on one object all apply. A disabled CanvasGroup component has no effect.
#pragma once

#include "engine/core/component.h"

namespace engine {

template <class C>
class ClassBuilder;

/// What the groups above an element add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
public:
    static void Reflect(ClassBuilder<CanvasGroup>& c);

    float alpha() const { return alpha_; }
    /// Clamped to 0..1.
    void SetAlpha(float a);

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined groups of `object` and its ancestors.
    static GroupState StateOf(const SceneObject& object);
    /// `inherited` (the parent's state) as the groups on `object` change it.
    static GroupState Apply(const SceneObject& object, GroupState inherited);

private:
    float alpha_ = 1;
};

}  // namespace engine
