// The player's controllers as the game manager reaches them: the walking officer (PlayerController) and the
// ship (PlayerControllerBoat), both PlayerControllerBase. They hold what the start-up, death and map paths
// use; movement, touch input, automatic attacks, the ragdoll and the ship's explosion are the controllers'
// own work and are filled in with them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class Outline;
}

class InfrontOfPlayerTrigger;
class PlayerCanvas;
class PlayerCarryMultiple;
class PlayerDamage;
class PlayerHealth;

enum class PlayerControllerType { Human = 0, Boat = 1 };

class PlayerControllerBase : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerControllerBase>& c);

    PlayerControllerType pcType = PlayerControllerType::Human;
    bool isControllable = true;  ///< false while a view, the shop, a gate or death takes control away
    engine::Ref<PlayerCanvas> playerCanvas;
    engine::Ref<PlayerDamage> playerDamage;
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<engine::Outline> outline;  ///< off at start; switched by the map view
    bool isFingerUp = false;
    engine::Ref<PlayerCarryMultiple> playerCarryMultiple;
    engine::Ref<InfrontOfPlayerTrigger> frontTrigger;  ///< the active weapon's front trigger
    engine::Ref<engine::SceneObject> powerModeFx;
};

class PlayerController : public PlayerControllerBase {
public:
    static void Reflect(engine::ClassBuilder<PlayerController>& c);

    /// Death on land: the officer collapses (filled in with the officer's bones and animation).
    void RagdollPlayer();
};

class PlayerControllerBoat : public PlayerControllerBase {
public:
    static void Reflect(engine::ClassBuilder<PlayerControllerBoat>& c);

    /// Death at sea: the ship's explosion (filled in with the effects registry).
    void OnDeathFx();
};
