// PlayerHealth: the controller's health. It comes from the player's level (the ship's row, with twice the
// regeneration, at sea), drops by the criminals' hits and refills by `regenAmount` per second once no hit
// has landed for a while: every hit marks the player in combat and schedules OutOfCombat 2 s later (each
// hit one more call, none cancelled), and regeneration starts `howLongBeforeYouAreOutOfCombat` seconds of
// quiet after that, so 2 to 4 s after the last hit. Reaching zero announces the death once (GameEvents::
// playerDied: the game manager's death handling); the death is final for this controller (a respawn builds a
// new one).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class Slider;
}

class WeaponTarget;

class PlayerHealth : public engine::Component {
public:
    static constexpr float kOutOfCombatDelay = 2;  ///< s of scaled time from a hit to its OutOfCombat
    static constexpr float kShipRegenFactor = 2;

    static void Reflect(engine::ClassBuilder<PlayerHealth>& c);

    engine::Ref<engine::Slider> healthSlider;  ///< its maximum is the maximum health
    float currentHealth = 0;   ///< shown above the player
    float maximumHealth = 0;
    float regenAmount = 1;     ///< health per second once out of combat
    float regenMultiplier = 1; ///< from the regeneration upgrade; takes effect at the next SetValues
    bool isDead = false;
    bool isInCombat = false;
    float howLongBeforeYouAreOutOfCombat = 2;  ///< s of out-of-combat time before regeneration starts
    float outOfCombatTimer = 0;

    void OnStart() override;
    void OnUpdate() override;

    /// (Re)initialises health from the current level: at start and at every level-up.
    void SetValues();
    /// Hits are negative. A hit that takes health to zero or below reports the death once; an attacker
    /// makes it count as a lost level for analytics.
    void ModifyHealth(float amount, bool isRegen, engine::Ref<WeaponTarget> attackingNpc);
    void OutOfCombat();
    void OnPlayerDie();
    /// One second's worth of regeneration at once.
    void RegenHealth();
};
