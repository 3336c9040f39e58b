// PlayerWeapon: one weapon of a controller (base of the sword, the gun and the ship cannon). It owns a front
// trigger that collects NPCs; the trigger's cadence makes the controller pick its targets and call Attack.
// Only the selected weapon (PlayerDamage::SetUpWeaponByType) has its trigger volume on and its mesh and ground
// marker shown. The marker is taken off the character at start and put under the live controller every frame,
// so it follows without turning; it goes when the weapon goes.
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/animation_clip.h"

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"

class InfrontOfPlayerTrigger;
class PlayerControllerBase;
class WeaponTarget;

class PlayerWeapon : public engine::Component {
public:
    static constexpr float kDamageTextYOffset = 100;
    static constexpr float kFlashScale = 3;
    static constexpr float kActionSpeed = 2.5f;  ///< playback speed of swings and shots

    static void Reflect(engine::ClassBuilder<PlayerWeapon>& c);

    WeaponType weaponType = WeaponType::Sword;
    engine::Ref<InfrontOfPlayerTrigger> playerTrigger;  ///< this weapon's front trigger
    engine::Ref<engine::SceneObject> weaponMesh;        ///< shown while the weapon is active
    engine::Ref<engine::SceneObject> projectorObject;   ///< ground marker shown while the weapon is active

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    /// One attack on `targets`: the NPCs' objects in the front trigger, nearest first, none null.
    virtual void Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets);

    /// Shows or hides the weapon: trigger volume, mesh and marker.
    void SetShown(bool shown);

protected:
    /// Plays `clip` from its start on the officer's action layer (fading in over `fade`, at 2.5x speed), calls
    /// `moment` at `momentTime` of it while this weapon lives, and fades the layer out over `fade` at its
    /// end. False (logged) without an officer, mixer or clip.
    bool PlayAction(const engine::AnimationClipRef& clip, float fade, float momentTime, std::function<void()> moment);
    /// The live controller (the scene's pcBase); null without one.
    static PlayerControllerBase* Controller();
    /// One hit of the live controller's damage on `target`, with the floating number over it.
    static void Hit(WeaponTarget& target);
    /// "-" and the damage with one decimal, white, over where the target is seen.
    static void ShowDamageText(WeaponTarget& target);
    /// The muzzle flash at `muzzle`, three times its size.
    static void Flash(const engine::TemplateRef& flash, const engine::Ref<engine::Transform>& muzzle);
    /// The first target that still exists; null for none.
    static engine::SceneObject* FirstTarget(const std::vector<engine::Ref<engine::SceneObject>>& targets);
};
