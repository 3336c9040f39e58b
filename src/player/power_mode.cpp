#include "src/player/power_mode.h"

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "src/ui/canvas_manager.h"

void PowerMode::Reflect(engine::ClassBuilder<PowerMode>& c) {
    c.Base<TimedBoost>().Field("multiplier", &PowerMode::multiplier);
}
ENGINE_REGISTER(PowerMode, "PowerMode");

PowerMode* PowerMode::Instance() {
    static engine::Ref<PowerMode> cache;
    return engine::FindInstance(cache);
}

std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> PowerMode::Buttons() const {
    CanvasManager* canvas = CanvasManager::Instance();
    if (!canvas) return {};
    return {canvas->activePowerButton, canvas->inactivePowerButton};
}
