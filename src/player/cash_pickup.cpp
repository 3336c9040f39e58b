/*
 * Registers CashPickup and passes reflection on to PickupBase, whose fields it shares.
 */
#include "src/player/cash_pickup.h"

void CashPickup::Reflect(engine::ClassBuilder<CashPickup>& c) { c.Base<PickupBase>(); }
ENGINE_REGISTER(CashPickup, "CashPickup");
