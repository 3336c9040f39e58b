// CashPickup: the cash drop; a PickupBase with nothing of its own.
#pragma once

#include "src/player/pickup_base.h"

class CashPickup : public PickupBase {
public:
    static void Reflect(engine::ClassBuilder<CashPickup>& c);
};
