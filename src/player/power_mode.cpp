/*
 * Provides the scene's power-mode boost and names its two HUD buttons; the timing comes from
 * TimedBoost.
 */
#include "src/player/power_mode.h"

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "src/ui/hud.h"

void PowerMode::Reflect(engine::ClassBuilder<PowerMode>& c) {
    c.Base<TimedBoost>().Field("multiplier", &PowerMode::multiplier);
}
ENGINE_REGISTER(PowerMode, "PowerMode");

PowerMode* PowerMode::Instance() {
    // The static reference is handed to FindInstance, which can reuse it between calls.
    static engine::Ref<PowerMode> cache;
    return engine::FindInstance(cache);
}

std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> PowerMode::Buttons() const {
    const Hud* hud = Hud::Instance();
    if (!hud) return {};
    // The order matters: active button first, inactive second. Without a Hud both are empty.
    return {hud->activePowerButton, hud->inactivePowerButton};
}
