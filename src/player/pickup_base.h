// PickupBase: loot lying in the world (cash or skulls), a trigger volume the player walks over.
//
// Unless it is visual-only it glows (a child effect from the effects registry: green for cash, gold for skulls).
// Contact with a player controller registers once (isPickedUp); 0.3 s later (unscaled) the currency is credited
// to the carrier remembered at contact, provided the live controller may still carry more of that kind, and the
// pickup detaches and flies into the player, shrinking, until it is within reach: then it hides and is destroyed
// 1 s later. At the carrying limit it reverts to uncollected and waits for the next contact. Its per-frame
// behaviour (the flight) can be switched off with the component's flag; contact still counts while it is off.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/game/shared_types.h"

class PlayerCarryMultiple;
class PlayerControllerBase;

class PickupBase : public engine::Component {
public:
    static constexpr float kCreditDelay = 0.3f;  ///< s, unscaled, from contact to credit
    static constexpr float kGlowShrinkTime = 0.3f;
    static constexpr float kDestroyDelay = 1;  ///< s after it reaches the player

    static void Reflect(engine::ClassBuilder<PickupBase>& c);

    CarryableType pickupCarryableType = CarryableType::Cash;
    bool isVisualOnly = false;  ///< a decoration: never glows, reacts or moves
    bool shouldGoToInventory = true;
    int amountToGive = 1;  ///< stored units
    bool isPickedUp = false;
    std::string saveKeyPickup;  ///< inventory key of SaveToInventory
    engine::Ref<engine::Transform> pickedUpByTransform;  ///< the player it flies to
    engine::Vec3 moveToTargetOffset;
    float moveToTargetSpeed = 8;  ///< flight fraction per second
    float distanceAtWhichItsConsideredPickedUp = 0.6f;  ///< m
    engine::Ref<engine::SceneObject> fxInstance;  ///< its glow

    void OnCreate() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// Adds 1 to the inventory entry saveKeyPickup; nothing for a visual-only pickup.
    virtual void SaveToInventory();

private:
    void Collect(const engine::Ref<PlayerControllerBase>& toucher, const engine::Ref<PlayerCarryMultiple>& carrier);
};
