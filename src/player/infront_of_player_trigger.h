// InfrontOfPlayerTrigger: a weapon's trigger volume in front of the character and its attack cadence.
//
// It lists the weapon targets (the criminals) whose collider is inside and that could be fought when they
// entered (one that entered before it could is left out until it leaves and comes back). Every frame it charges `elapsed` by
// the frame time x the power-mode multiplier; while a living NPC is listed, a full charge with the finger off
// the screen and the volume on (the weapon selected) starts one automatic attack of the live controller and
// empties the charge; a finger on the screen keeps the charge growing. With nobody alive inside the charge
// grows twice as fast and is held at the interval, so the first NPC that walks in is attacked at once.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class Collider;
}

class WeaponTarget;

class InfrontOfPlayerTrigger : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<InfrontOfPlayerTrigger>& c);

    engine::Ref<engine::Collider> collider;  ///< its trigger volume, fetched at start
    std::vector<engine::Ref<WeaponTarget>> npcInTrigger;
    float eachX = 1;    ///< s between automatic attacks (the weapon's speed at the player's level)
    float elapsed = 0;  ///< s charged toward the next attack

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool HasLivingNpc() const;
};
