/*
 * Binds a carried item's type, visible object and multiplier to their field names and registers
 * the component.
 */
#include "src/player/player_carry_item.h"

void PlayerCarryItem::Reflect(engine::ClassBuilder<PlayerCarryItem>& c) {
    c.Field("itemType", &PlayerCarryItem::itemType)
        .Field("item", &PlayerCarryItem::item)
        .Field("playerCarryMultiplier", &PlayerCarryItem::playerCarryMultiplier);
}
ENGINE_REGISTER(PlayerCarryItem, "PlayerCarryItem");
