/*
 * Registers the POI components under their scene names, with the fields each one exposes; the
 * derived kinds name PoiBase as their base for the shared id and kind.
 */
#include "src/poi/poi_base.h"

void PoiBase::Reflect(engine::ClassBuilder<PoiBase>& c) {
    c.Field("uniquePoiId", &PoiBase::uniquePoiId).Field("poiType", &PoiBase::poiType);
}
ENGINE_REGISTER(PoiBase, "PoiBase");

void TransitionPoi::Reflect(engine::ClassBuilder<TransitionPoi>& c) {
    c.Base<PoiBase>()
        .Field("placePlayerAtTransitionDoneTransform", &TransitionPoi::placePlayerAtTransitionDoneTransform)
        .Field("placePlayerHereForTheFirstLoadOfScene", &TransitionPoi::placePlayerHereForTheFirstLoadOfScene)
        .Field("linkedArea", &TransitionPoi::linkedArea);
}
ENGINE_REGISTER(TransitionPoi, "TransitionPoi");

// The chests add no fields; only their class and registered name set them apart.
void ChestPoi::Reflect(engine::ClassBuilder<ChestPoi>& c) { c.Base<PoiBase>(); }
ENGINE_REGISTER(ChestPoi, "ChestPoi");

void ChestRVPoi::Reflect(engine::ClassBuilder<ChestRVPoi>& c) { c.Base<PoiBase>(); }
ENGINE_REGISTER(ChestRVPoi, "ChestRVPoi");
