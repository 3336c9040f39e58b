// WeaponTarget: what the officer's and the ship's weapons fight. A weapon's front trigger lists the targets
// that walk in while they can be fought, the controller turns to the nearest by where it is seen, and the
// weapons hit it. The criminals (npc/) are the weapon targets; the player's side knows them only as this.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class WeaponTarget : public engine::Component {
public:
    /// Whether a front trigger takes it in as it enters: a criminal ready to fight.
    virtual bool IsTargetable() const { return false; }
    virtual bool IsAlive() const = 0;
    /// Where it is seen (its visible mesh): what the player aims at and measures to.
    virtual engine::Transform& SeenAt() = 0;
    /// A hit of `damage` by `attacker`.
    virtual void OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) = 0;
};
