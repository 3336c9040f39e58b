// PowerMode: the timed boost that multiplies the player's damage and attack rate by 1.3 while its task runs.
#pragma once

#include "src/player/timed_boost.h"

class PowerMode : public TimedBoost {
public:
    static void Reflect(engine::ClassBuilder<PowerMode>& c);
    static PowerMode* Instance();

    float multiplier = 1.0f;  ///< 1.3 while active; read by the attack cadence and the damage formula

protected:
    Offer offer() const override { return {"B", "RV_PowerMode", "PowerMode", 1.3f}; }
    void SetMultiplier(float value) override { multiplier = value; }
    std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> Buttons() const override;
};
