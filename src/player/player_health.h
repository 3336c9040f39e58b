// PlayerHealth: the controller's health as the game manager and the profile reach it (the death mark, the
// reset for a new level), its current health shown above the player and the regeneration upgrade's
// multiplier. Damage and regeneration come with player combat.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class PlayerHealth : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerHealth>& c);

    float currentHealth = 0;   ///< shown above the player
    float regenMultiplier = 1; ///< from the regeneration upgrade; takes effect at the next SetValues
    bool isDead = false;

    /// (Re)initialises health from the current level; filled in with player combat.
    void SetValues();
};
