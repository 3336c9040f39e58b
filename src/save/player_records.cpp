/*
 * Registers the fields of the saved player record, in which inventory and attributes each wrap a
 * list of AttributeData.
 */
#include "src/save/player_records.h"

void AttributeData::Reflect(engine::RecordBuilder<AttributeData>& r) {
    r.Field("key", &AttributeData::key).Field("value", &AttributeData::value).Field("name", &AttributeData::name);
}

void PlayerInventory::Reflect(engine::RecordBuilder<PlayerInventory>& r) { r.Field("items", &PlayerInventory::items); }

void PlayerAtrributes::Reflect(engine::RecordBuilder<PlayerAtrributes>& r) {
    r.Field("values", &PlayerAtrributes::values);
}

void Player::Reflect(engine::RecordBuilder<Player>& r) {
    // Level and experience are saved side by side: loading takes playerLevel as stored and does
    // not work it out again from playerExp.
    r.Field("playerId", &Player::playerId)
        .Field("playerName", &Player::playerName)
        .Field("playerLevel", &Player::playerLevel)
        .Field("playerExp", &Player::playerExp)
        .Field("inventory", &Player::inventory)
        .Field("attributes", &Player::attributes)
        .Field("lastVisitedArea", &Player::lastVisitedArea);
}
