// MinigamePickup: a collectible on the minigame's road. It spins about its forward axis; when the police car
// (tagged "Player") enters its trigger it plays its confetti and the effects registry's pickup sound, flies
// to where the car was at that moment while shrinking away, then counts itself with the minigame manager
// (stored only if the run is won), pulses the haptics and is destroyed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

namespace engine {
class ParticleSystem;
}

class MinigamePickup : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MinigamePickup>& c);

    float rotationSpeed = 0;    ///< degrees/s
    float transitionSpeed = 1;  ///< share of the flight per second
    engine::Ref<engine::ParticleSystem> confettiFX;
    bool isAlreadyPickuedUp = false;

    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Coroutine Fly(engine::Vec3 to);
    void PlaySound();
};
