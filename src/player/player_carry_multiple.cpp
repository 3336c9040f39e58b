/*
 * Registers the component and exposes its one field, the stacks' parent, by name.
 */
#include "src/player/player_carry_multiple.h"

void PlayerCarryMultiple::Reflect(engine::ClassBuilder<PlayerCarryMultiple>& c) {
    c.Field("parentableTransform", &PlayerCarryMultiple::parentableTransform);
}
ENGINE_REGISTER(PlayerCarryMultiple, "PlayerCarryMultiple");
