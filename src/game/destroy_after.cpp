/*
 * Schedules its object's destruction once, at start, so changing lifetime afterwards has no
 * effect.
 */
#include "src/game/destroy_after.h"

#include "engine/world/api.h"

void DestroyAfter::Reflect(engine::ClassBuilder<DestroyAfter>& c) { c.Field("lifetime", &DestroyAfter::lifetime); }
ENGINE_REGISTER(DestroyAfter, "DestroyAfter");

void DestroyAfter::OnStart() { engine::Destroy(&object(), lifetime); }
