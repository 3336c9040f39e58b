// DoubleCoins: the timed boost that doubles the cash criminals drop while its task runs.
#pragma once

#include "src/player/timed_boost.h"

class DoubleCoins : public TimedBoost {
public:
    static void Reflect(engine::ClassBuilder<DoubleCoins>& c);
    static DoubleCoins* Instance();

    float coinsMultiplier = 1.0f;  ///< 2 while active; multiplies a criminal's cash drop

protected:
    Offer offer() const override { return {"A", "RV_DoubleCoins", "DoubleCoins", 2.0f}; }
    void SetMultiplier(float value) override { coinsMultiplier = value; }
    std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> Buttons() const override;
};
