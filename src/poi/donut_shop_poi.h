// DonutShopPoi: when its main task completes, after the confetti, it throws dropAmount copies of its pickup
// template into the world around it (random strength 3, active after 0.5 s, one unit each, to the inventory).
#pragma once

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "src/poi/poi_base.h"

class DonutShopPoi : public PoiBase {
public:
    static constexpr float kDropStrength = 3;       ///< units of scatter
    static constexpr float kDropActivation = 0.5f;  ///< s before the pickups fly

    static void Reflect(engine::ClassBuilder<DonutShopPoi>& c);

    int dropAmount = 4;
    engine::TemplateRef pickupThatDrops;  ///< a PickupBase template

    void OnCompleteTask() override;
};
