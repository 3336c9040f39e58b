/*
 * Starts the officer's interact clip on Attack and, from its callback, hits the NPCs found in the
 * live controller's front trigger.
 */
#include "src/player/player_weapon_sword.h"

#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/player/fx_manager.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_controller_base.h"
#include "src/services/haptics_manager.h"

void PlayerWeaponSword::Reflect(engine::ClassBuilder<PlayerWeaponSword>& c) { c.Base<PlayerWeapon>(); }
ENGINE_REGISTER(PlayerWeaponSword, "PlayerWeaponSword");

// The passed targets are ignored, because Swing reads the trigger afresh when the blow lands; an
// NPC that has left by then is spared.
void PlayerWeaponSword::Attack(const std::vector<engine::Ref<engine::SceneObject>>&) {
    ZEBGameManager* gm = ZEBGameManager::Instance();
    PlayerController* officer = gm ? gm->pc.get() : nullptr;
    // Without an officer the clip is null, so PlayAction logs and Swing is not called.
    PlayAction(officer ? officer->interactAC : nullptr, kFadeIn, kHitMoment, [this] { Swing(); });
}

void PlayerWeaponSword::Swing() {
    PlayerControllerBase* controller = Controller();
    if (controller && controller->frontTrigger) {
        // A hit can make an NPC leave the list; walk a copy.
        for (const engine::Ref<NPC>& npc : std::vector<engine::Ref<NPC>>(controller->frontTrigger->npcInTrigger))
            if (npc) Hit(*npc);
    }
    // The pulse and the sound come even when the swing hits nobody.
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->RigidVibrate();
    FXManager::PlaySwordSound(sound_, object(), kSoundVolume);
}
