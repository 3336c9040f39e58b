// PlayerCarryItem: an item carried on a controller template (PlayerCarryMultiple.items). No rule of the game
// reads it. Tweens aimed at it die with it (the tween rule for destroyed targets).
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"

class PlayerCarryItem : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerCarryItem>& c);

    CarryableType itemType = CarryableType::Cash;
    engine::Ref<engine::SceneObject> item;  ///< the visible item
    int playerCarryMultiplier = 0;
};
