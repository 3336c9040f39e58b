// Points of interest as the game manager reaches them: their id and kind (collected at start, shown and
// hidden for events and the tutorial), the harbour's placement transforms and the chests. Deposits, tasks,
// cooldowns and the concrete kinds come with the POIs' own work.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"

class PoiBase : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PoiBase>& c);

    std::string uniquePoiId;  ///< unique within its area
    PoiType poiType = PoiType::Jail;
};

/// A harbour or dock: where the player arrives and which area it links to.
class TransitionPoi : public PoiBase {
public:
    static void Reflect(engine::ClassBuilder<TransitionPoi>& c);

    engine::Ref<engine::Transform> placePlayerAtTransitionDoneTransform;  ///< arrival point
    engine::Ref<engine::Transform> placePlayerHereForTheFirstLoadOfScene;  ///< optional first placement on land
    Area linkedArea = Area::Area1;  ///< on the sea: the island the dock leads to
};

/// The boss chest; hidden at start until the boss dies.
class ChestPoi : public PoiBase {
public:
    static void Reflect(engine::ClassBuilder<ChestPoi>& c);
};

/// A rewarded-video coin chest of the open sea; its persistent task shows it again after its period.
class ChestRVPoi : public PoiBase {
public:
    static void Reflect(engine::ClassBuilder<ChestRVPoi>& c);
};
