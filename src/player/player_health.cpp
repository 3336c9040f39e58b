#include "src/player/player_health.h"

void PlayerHealth::Reflect(engine::ClassBuilder<PlayerHealth>& c) {
    c.Field("currentHealth", &PlayerHealth::currentHealth)
        .Field("regenMultiplier", &PlayerHealth::regenMultiplier)
        .Field("isDead", &PlayerHealth::isDead).Method("SetValues", &PlayerHealth::SetValues);
}
ENGINE_REGISTER(PlayerHealth, "PlayerHealth");

void PlayerHealth::SetValues() {}
