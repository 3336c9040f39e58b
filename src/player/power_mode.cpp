#include "src/player/power_mode.h"

#include "engine/core/api.h"

void PowerMode::Reflect(engine::ClassBuilder<PowerMode>& c) {
    c.Field("isActive", &PowerMode::isActive)
        .Field("activeGameTask", &PowerMode::activeGameTask)
        .Field("templateGameTask", &PowerMode::templateGameTask);
}
ENGINE_REGISTER(PowerMode, "PowerMode");

PowerMode* PowerMode::Instance() {
    static engine::Ref<PowerMode> cache;
    return engine::FindInstance(cache);
}
