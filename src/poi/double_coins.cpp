/*
 * Plugs the coin bonus into TimedBoost: the instance is found through a cached reference and the
 * buttons come from the HUD.
 */
#include "src/poi/double_coins.h"

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "src/ui/hud.h"

void DoubleCoins::Reflect(engine::ClassBuilder<DoubleCoins>& c) {
    c.Base<TimedBoost>().Field("coinsMultiplier", &DoubleCoins::coinsMultiplier);
}
ENGINE_REGISTER(DoubleCoins, "DoubleCoins");

DoubleCoins* DoubleCoins::Instance() {
    static engine::Ref<DoubleCoins> cache;
    return engine::FindInstance(cache);
}

std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> DoubleCoins::Buttons() const {
    const Hud* hud = Hud::Instance();
    // An empty pair makes ShowButtons skip both buttons.
    if (!hud) return {};
    return {hud->activeDoubleCoinButton, hud->inactiveDoubleCoinButton};
}
