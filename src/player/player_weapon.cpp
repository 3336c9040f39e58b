/*
 * Holds what the weapons have in common: showing and hiding, the ground marker, the timed attack
 * animation, and the hit with its number and muzzle flash. A derived weapon overrides Attack and,
 * at its moment of impact, calls Hit, which takes the damage from the live controller's
 * PlayerDamage. Controllers are looked up in the scene on each call and not stored, so a replaced
 * controller is picked up by itself.
 */
#include "src/player/player_weapon.h"

#include "engine/anim/animator.h"
#include "engine/world/api.h"
#include "engine/util/log.h"
#include "engine/physics/collider.h"
#include "engine/util/format.h"
#include "src/game/scene_context.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/player/weapon_target.h"
#include "src/ui/hud.h"

void PlayerWeapon::Reflect(engine::ClassBuilder<PlayerWeapon>& c) {
    c.Field("weaponType", &PlayerWeapon::weaponType)
        .Field("playerTrigger", &PlayerWeapon::playerTrigger)
        .Field("weaponMesh", &PlayerWeapon::weaponMesh)
        .Field("projectorObject", &PlayerWeapon::projectorObject);
}
ENGINE_REGISTER(PlayerWeapon, "PlayerWeapon");

void PlayerWeapon::OnStart() {
    // Without a parent the marker no longer inherits the character's rotation; OnUpdate moves it
    // from here on.
    if (projectorObject) projectorObject->transform().SetParent(nullptr);
}

void PlayerWeapon::OnUpdate() {
    const PlayerControllerBase* controller = Controller();
    if (!projectorObject || !controller) return;
    engine::Vec3 at = controller->transform().position();
    // Only x and z follow the controller. The marker keeps its own height, so it does not rise or
    // sink with the character.
    at.y = projectorObject->transform().position().y;
    projectorObject->transform().SetPosition(at);
}

void PlayerWeapon::OnDestroy() {
    // Detached at start, the marker would outlive the character.
    if (projectorObject) engine::Destroy(projectorObject.get());
}

// The base weapon does nothing on an attack; derived weapons supply the behaviour.
void PlayerWeapon::Attack(const std::vector<engine::Ref<engine::SceneObject>>&) {}

void PlayerWeapon::SetShown(bool shown) {
    // The trigger may not have started yet (and fetched its volume): take the volume from its object.
    if (auto* volume = playerTrigger ? playerTrigger->GetComponent<engine::Collider>() : nullptr) volume->SetEnabled(shown);
    if (weaponMesh) weaponMesh->SetActive(shown);
    if (projectorObject) projectorObject->SetActive(shown);
}

// Needs the scene's `pc`, the officer, while Hit uses the more general `pcBase`. When it returns
// false, `moment` is never called, so an attack that relies on it deals no damage.
bool PlayerWeapon::PlayAction(const engine::AnimationClipRef& clip, float fade, float momentTime,
                              std::function<void()> moment) {
    const SceneContext* scene = SceneContext::Instance();
    PlayerController* officer = scene ? scene->pc.get() : nullptr;
    engine::Animator* mixer = officer ? officer->animationMixer.get() : nullptr;
    if (!mixer || !clip) {
        engine::log::Error(object().Path(), ": no officer's mixer or clip to attack with");
        return false;
    }
    const int layer = officer->ActionLayer;
    engine::Ref<engine::Animator> mixerRef(mixer);
    // At 2.5x speed a 1 s clip lasts 0.4 s, so a moment at 0.25 of the clip comes 0.1 s after the
    // start.
    mixer->Play(clip, layer, fade, true, kActionSpeed)
        .At(momentTime, std::move(moment), this)
        .OnEnd([mixerRef, layer, fade] {
            // Captures a reference to the mixer and not `this`, so the fade does not depend on the
            // weapon, and a mixer destroyed in the meantime is skipped.
            if (engine::Animator* m = mixerRef.get()) m->FadeLayerWeight(layer, 0, fade);
        });
    return true;
}

PlayerControllerBase* PlayerWeapon::Controller() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? scene->pcBase.get() : nullptr;
}

// The damage is worked out at the moment of impact, so a boost that starts or ends between the
// attack and the hit counts. The controller's object is passed along as the attacker.
void PlayerWeapon::Hit(WeaponTarget& target) {
    PlayerControllerBase* controller = Controller();
    if (!controller || !controller->playerDamage) return;
    target.OnGetHitByEnemy(controller->playerDamage->GetDamagePlayerShouldDeal(), &controller->object());
    ShowDamageText(target);
}

void PlayerWeapon::ShowDamageText(WeaponTarget& target) {
    Hud* hud = Hud::Instance();
    PlayerControllerBase* controller = Controller();
    if (!hud || !controller || !controller->playerDamage) return;
    // Asks for the damage afresh instead of taking it from Hit, so the number follows the same
    // formula as the hit.
    hud->ShowDamageNumber(controller->playerDamage->GetDamagePlayerShouldDeal(), target.SeenAt(),
                          engine::Color::White(), kDamageTextYOffset);
}

void PlayerWeapon::Flash(const engine::TemplateRef& flash, const engine::Ref<engine::Transform>& muzzle) {
    if (!muzzle || flash.empty()) return;
    // Sets the scale outright; a scale stored in the template is replaced, not multiplied.
    if (engine::SceneObject* fx = engine::Instantiate(flash, muzzle->position(), muzzle->rotation()))
        fx->transform().SetLocalScale({kFlashScale, kFlashScale, kFlashScale});
}

// Attack lists come nearest first, so this is the nearest survivor: if the first of two targets
// has been destroyed since, the second is returned.
engine::SceneObject* PlayerWeapon::FirstTarget(const std::vector<engine::Ref<engine::SceneObject>>& targets) {
    for (const engine::Ref<engine::SceneObject>& target : targets)
        if (target) return target.get();
    return nullptr;
}
