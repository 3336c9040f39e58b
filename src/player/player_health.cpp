/*
 * Keeps the player's health as a running total. SetValues loads the figures from the current
 * level, ModifyHealth then applies hits, heals and regeneration, and OnUpdate drives the
 * regeneration and copies the total to the slider. They share the combat state: a hit sets
 * isInCombat and zeroes outOfCombatTimer, the delayed OutOfCombat clears the flag, and only then
 * does OnUpdate let the timer run.
 */
#include "src/player/player_health.h"

#include "engine/time/time.h"
#include "engine/ui/slider.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/player_canvas.h"
#include "src/player/player_controller_base.h"
#include "src/player/weapon_target.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"

void PlayerHealth::Reflect(engine::ClassBuilder<PlayerHealth>& c) {
    c.Field("healthSlider", &PlayerHealth::healthSlider)
        .Field("currentHealth", &PlayerHealth::currentHealth)
        .Field("maximumHealth", &PlayerHealth::maximumHealth)
        .Field("regenAmount", &PlayerHealth::regenAmount)
        .Field("regenMultiplier", &PlayerHealth::regenMultiplier)
        .Field("isDead", &PlayerHealth::isDead)
        .Field("isInCombat", &PlayerHealth::isInCombat)
        .Field("howLongBeforeYouAreOutOfCombat", &PlayerHealth::howLongBeforeYouAreOutOfCombat)
        .Field("outOfCombatTimer", &PlayerHealth::outOfCombatTimer)
        .Method("SetValues", &PlayerHealth::SetValues)
        .Method("OutOfCombat", &PlayerHealth::OutOfCombat)
        .Method("OnPlayerDie", &PlayerHealth::OnPlayerDie)
        .Method("RegenHealth", &PlayerHealth::RegenHealth);
}
ENGINE_REGISTER(PlayerHealth, "PlayerHealth");

void PlayerHealth::OnStart() { SetValues(); }

// Refills health to the new maximum, so a level-up also heals fully; isDead is left as it was.
// Without a profile or level the old figures stay.
void PlayerHealth::SetValues() {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile || !profile->currentLevel) {
        engine::log::Warning("PlayerHealth: no current level, health left at ", currentHealth);
        return;
    }
    const PlayerLevel& level = *profile->currentLevel;
    const PlayerControllerBase* controller = GetComponent<PlayerControllerBase>();
    const bool ship = controller && controller->pcType == PlayerControllerType::Boat;
    // The inner cast drops any fraction: 120.7 would give 120.
    currentHealth = static_cast<float>(static_cast<int>(ship ? level.playerBaseHpAtThisLevelShip : level.playerBaseHpAtThisLevel));
    // With a rate of 2 and a multiplier of 1.5 this gives 3 per second on foot and 6 on the ship.
    regenAmount = level.hpRegenRate * regenMultiplier * (ship ? kShipRegenFactor : 1);
    maximumHealth = currentHealth;
    if (healthSlider) healthSlider->SetMaxValue(currentHealth);

    const SceneContext* scene = SceneContext::Instance();
    if (scene && scene->activeArea == Area::Port) {
        if (healthSlider) healthSlider->object().SetActive(false);
        if (controller && controller->playerCanvas) controller->playerCanvas->object().SetActive(false);
    }
}

void PlayerHealth::ModifyHealth(float amount, bool isRegen, engine::Ref<WeaponTarget> attackingNpc) {
    if (!isRegen) {
        if (amount < 0) {
            isInCombat = true;
            outOfCombatTimer = 0;
            // Calls from earlier hits stay pending. With hits at 0 s and 1.5 s, the first call
            // clears the flag at 2 s, so the timer passes its default 2 s at about 4 s, 2.5 s
            // after the last hit.
            Invoke("OutOfCombat", kOutOfCombatDelay);
            engine::log::Info("PlayerHealth: damage ", amount);
        } else {
            engine::log::Info("PlayerHealth: heal ", amount);
        }
    }
    currentHealth += amount;
    // The isDead test keeps later hits from announcing the death again, though they still lower
    // the number.
    if (currentHealth <= 0 && !isDead) {
        ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
        if (attackingNpc && services) services->LogLevelFinishEvent(false, AttributeData{});
        OnPlayerDie();
    }
    // Only the upper end is clamped; health can stay below zero after a fatal hit.
    if (currentHealth >= maximumHealth) currentHealth = maximumHealth;
}

void PlayerHealth::OutOfCombat() { isInCombat = false; }

void PlayerHealth::OnPlayerDie() {
    engine::log::Info("PlayerHealth: the player died");
    GameEvents::Get().playerDied.Invoke();
    // The game manager marks the live controller's health; a health it does not hold is still dead.
    isDead = true;
}

void PlayerHealth::RegenHealth() { ModifyHealth(regenAmount, true, nullptr); }

void PlayerHealth::OnUpdate() {
    if (!isInCombat && !isDead) {
        outOfCombatTimer += engine::Time::DeltaTime();
        // The per-second rate is scaled by the frame time: 6 per second over a 0.02 s frame adds
        // 0.12. The timer is not reset here, so this repeats each frame until health is full or a
        // hit lands.
        if (outOfCombatTimer > howLongBeforeYouAreOutOfCombat && currentHealth < maximumHealth)
            ModifyHealth(regenAmount * engine::Time::DeltaTime(), true, nullptr);
    }
    if (healthSlider) healthSlider->SetValue(currentHealth);
}
