// Reward: a single-use source that sprays goods (pickups) around itself, like a piñata. It fires once when it
// becomes enabled with triggerOnStart, when the officer walks into its trigger, or from DefineSpawnedReward.
// Goods appear one by one over allPrefabsInstantiationTime (plus 0.25 s each), each jumping out to a random
// spot up to 3 units away, falling as a body that slows down over its first second, and widening its pickup
// range once it has landed. The reward destroys itself allPrefabsInstantiationTime + 5 s after the last good.
#pragma once

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Reward : public engine::Component {
public:
    static constexpr float kSprayRange = 3;         ///< m, x and z
    static constexpr float kExtraWait = 0.25f;       ///< s after each good's share of the time
    static constexpr float kWideTriggerRadius = 4;   ///< m before scale, once a good has landed
    static constexpr float kDampingTime = 1;         ///< s over which a good's drag rises
    static constexpr float kDragRise = 0.3f;         ///< drag added over that time
    static constexpr float kLifetimeAfterLast = 5;   ///< s, added to allPrefabsInstantiationTime

    static void Reflect(engine::ClassBuilder<Reward>& c);

    engine::TemplateRef rewardGoodPrefab;
    int rewardGoodAmount = 10;
    float allPrefabsInstantiationTime = 2;  ///< s over which all goods appear
    bool triggerOnStart = false;
    bool isAlreadyUsed = false;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void TriggerReward();
    void DefineSpawnedReward(int rewardGoodAmount, const engine::TemplateRef& rewardGoodPrefab, bool triggerOnStart,
                             float allPrefabsInstantiationTime);

private:
    engine::Coroutine Spray();
};
