// The saved player record ("playerProfile") and its key/value lists. Numbers in AttributeData are text: the
// readers parse them on use and the writers store the number's shortest text form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "src/game/shared_types.h"

struct AttributeData {
    std::string key;   ///< unique within its list
    std::string value; ///< a whole or decimal number as text
    std::optional<std::string> name;  ///< display name; may be null

    static void Reflect(engine::RecordBuilder<AttributeData>& r);
};

struct PlayerInventory {
    std::vector<AttributeData> items;
    static void Reflect(engine::RecordBuilder<PlayerInventory>& r);
};

struct PlayerAtrributes {
    std::vector<AttributeData> values;
    static void Reflect(engine::RecordBuilder<PlayerAtrributes>& r);
};

struct Player {
    std::string playerId;
    std::string playerName;
    int playerLevel = 0;
    int playerExp = 0;  ///< total ever earned; never reduced
    PlayerInventory inventory;
    PlayerAtrributes attributes;
    Area lastVisitedArea = Area::Area1;  ///< last land area or port; never the open sea

    static void Reflect(engine::RecordBuilder<Player>& r);
};
