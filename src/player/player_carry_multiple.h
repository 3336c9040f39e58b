// PlayerCarryMultiple as the map view reaches it: the holder of the carried stacks, hidden while the map is
// up. Currencies and counters come with the currency carrier.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class PlayerCarryMultiple : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerCarryMultiple>& c);

    engine::Ref<engine::Transform> parentableTransform;  ///< parent of the carried stacks
};
