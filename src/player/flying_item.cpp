/*
 * Registers the flying icon's parts by name for templates to fill.
 */
#include "src/player/flying_item.h"

void FlyingItem::Reflect(engine::ClassBuilder<FlyingItem>& c) {
    c.Field("cg", &FlyingItem::cg).Field("mainImage", &FlyingItem::mainImage).Field("imageBG", &FlyingItem::imageBG);
}
ENGINE_REGISTER(FlyingItem, "FlyingItem");
