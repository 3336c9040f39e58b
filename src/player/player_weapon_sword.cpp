/*
 * Swings the officer's sword: Attack starts the clip, and Swing strikes at the hit moment. The
 * targets passed to Attack are ignored in favour of the front trigger's list at that moment, so an
 * NPC that steps in during the swing is hit and one that has left is spared.
 */
#include "src/player/player_weapon_sword.h"

#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_controller_base.h"
#include "src/player/weapon_target.h"
#include "src/services/haptics_manager.h"

void PlayerWeaponSword::Reflect(engine::ClassBuilder<PlayerWeaponSword>& c) { c.Base<PlayerWeapon>(); }
ENGINE_REGISTER(PlayerWeaponSword, "PlayerWeaponSword");

void PlayerWeaponSword::Attack(const std::vector<engine::Ref<engine::SceneObject>>&) {
    const SceneContext* scene = SceneContext::Instance();
    PlayerController* officer = scene ? scene->pc.get() : nullptr;
    PlayAction(officer ? officer->interactAC : nullptr, kFadeIn, kHitMoment, [this] { Swing(); });
}

void PlayerWeaponSword::Swing() {
    PlayerControllerBase* controller = Controller();
    if (controller && controller->frontTrigger) {
        // A hit can make a target leave the list; walk a copy.
        for (const engine::Ref<WeaponTarget>& target : std::vector(controller->frontTrigger->npcInTrigger))
            if (target) Hit(*target);
    }
    // Outside the controller check: a swing that hits nobody still vibrates and sounds.
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->RigidVibrate();
    FXManager::PlaySwordSound(sound_, object(), kSoundVolume);
}
