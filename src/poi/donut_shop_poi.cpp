/*
 * Scatters a configured number of pickups at the shop's position when its main task completes, on
 * top of the base class's own completion step.
 */
#include "src/poi/donut_shop_poi.h"

#include "engine/util/log.h"
#include "src/player/fx_manager.h"

void DonutShopPoi::Reflect(engine::ClassBuilder<DonutShopPoi>& c) {
    c.Base<PoiBase>().Field("dropAmount", &DonutShopPoi::dropAmount).Range(0, 1000).Field("pickupThatDrops", &DonutShopPoi::pickupThatDrops);
}
ENGINE_REGISTER(DonutShopPoi, "DonutShopPoi");

void DonutShopPoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    engine::log::Info(object().Path(), ": ", dropAmount, " donuts for the road");
    // Without an FXManager nothing is dropped, though the log line above has been written.
    if (FXManager* fx = FXManager::Instance())
        fx->SpawnPickupsAtPosition(pickupThatDrops, dropAmount, transform().position(), kDropStrength, kDropActivation,
                                   true, 1);
}
