#include "src/poi/double_coins.h"

#include "engine/core/api.h"

void DoubleCoins::Reflect(engine::ClassBuilder<DoubleCoins>& c) {
    c.Field("isActive", &DoubleCoins::isActive)
        .Field("activeGameTask", &DoubleCoins::activeGameTask)
        .Field("templateGameTask", &DoubleCoins::templateGameTask);
}
ENGINE_REGISTER(DoubleCoins, "DoubleCoins");

DoubleCoins* DoubleCoins::Instance() {
    static engine::Ref<DoubleCoins> cache;
    return engine::FindInstance(cache);
}
