/*
 * Takes a pickup from contact to disappearance. OnTriggerEnter claims it through isPickedUp and
 * schedules Collect, which either credits the currency and names the player to fly to, or drops
 * the claim. OnUpdate moves nothing until pickedUpByTransform is set as well, so the two fields
 * together tell waiting, claimed and flying apart.
 */
#include "src/player/pickup_base.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/services/haptics_manager.h"

void PickupBase::Reflect(engine::ClassBuilder<PickupBase>& c) {
    c.Field("pickupCarryableType", &PickupBase::pickupCarryableType)
        .Field("isVisualOnly", &PickupBase::isVisualOnly)
        .Field("shouldGoToInventory", &PickupBase::shouldGoToInventory)
        .Field("amountToGive", &PickupBase::amountToGive).Range(0, 1e9)
        .Field("isPickedUp", &PickupBase::isPickedUp)
        .Field("saveKeyPickup", &PickupBase::saveKeyPickup)
        .Field("pickedUpByTransform", &PickupBase::pickedUpByTransform)
        .Field("moveToTargetOffset", &PickupBase::moveToTargetOffset)
        .Field("moveToTargetSpeed", &PickupBase::moveToTargetSpeed)
        .Field("distanceAtWhichItsConsideredPickedUp", &PickupBase::distanceAtWhichItsConsideredPickedUp)
        .Field("fxInstance", &PickupBase::fxInstance)
        .Method("SaveToInventory", &PickupBase::SaveToInventory);
}
ENGINE_REGISTER(PickupBase, "PickupBase");

namespace {
// Looked up afresh at contact and again at credit, since the controller may be replaced in
// between; null when there is no scene context or it has no controller.
PlayerControllerBase* LiveController() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? scene->pcBase.get() : nullptr;
}
}  // namespace

void PickupBase::OnCreate() {
    if (isVisualOnly) return;
    FXManager* fx = FXManager::Instance();
    if (!fx) return;
    const engine::TemplateRef& glow = pickupCarryableType == CarryableType::Cash ? fx->lootGlowGreen : fx->lootGlow;
    if (!glow.empty()) fxInstance = engine::Instantiate(glow, &object());
}

void PickupBase::OnTriggerEnter(engine::Collider& other) {
    if (isVisualOnly || isPickedUp) return;
    auto* toucher = other.object().GetComponent<PlayerControllerBase>();
    if (!toucher) return;
    // Set before the delay starts, so a second contact within the 0.3 s is turned away above and
    // cannot schedule a second credit.
    isPickedUp = true;
    PlayerControllerBase* live = LiveController();
    engine::Ref<PlayerCarryMultiple> carrier = live ? live->playerCarryMultiple : nullptr;
    engine::Ref<PlayerControllerBase> touched(toucher);
    // The lambda holds a bare `this`, so the call is tied to the pickup with SetTarget; player and
    // carrier are held as Refs because either may be gone when it runs.
    engine::tween::DelayedCall(kCreditDelay, [this, touched, carrier] { Collect(touched, carrier); }).SetTarget(*this);
}

void PickupBase::Collect(const engine::Ref<PlayerControllerBase>& toucher, const engine::Ref<PlayerCarryMultiple>& carrier) {
    PlayerControllerBase* live = LiveController();
    PlayerCarryMultiple* current = live ? live->playerCarryMultiple.get() : nullptr;
    // The limit is tested at credit time, so of several pickups touched together the later ones
    // see what the earlier ones added.
    if (!current || !current->CanCarryMoreOfThatType(pickupCarryableType)) {
        isPickedUp = false;
        return;
    }
    // A carrier replaced within the 0.3 s (a respawn) must not lose the currency: the live one takes it.
    if (shouldGoToInventory) (carrier ? carrier.get() : current)->AddItem(pickupCarryableType, amountToGive);
    transform().SetParent(nullptr);
    // Setting this starts the flight in OnUpdate. `live` needs no test here, because a non-null
    // `current` was read through it.
    pickedUpByTransform = toucher ? &toucher->transform() : &live->transform();
    if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->badgePickupSound, 0);
    if (!fxInstance) return;
    engine::Ref<engine::SceneObject> glow = fxInstance;
    // The haptic tick comes at the end of the shrink, not with the credit, and a pickup without a
    // glow gives none.
    engine::tween::Scale(glow->transform(), 0, kGlowShrinkTime).OnComplete([glow] {
        if (!glow) return;
        if (HapticsManager* haptics = HapticsManager::Instance()) haptics->LightVibrate();
        engine::Destroy(glow.get());
    });
}

void PickupBase::OnUpdate() {
    if (isVisualOnly || !isPickedUp || !pickedUpByTransform) return;
    engine::Transform& t = transform();
    float dt = engine::Time::DeltaTime();
    engine::Vec3 target = pickedUpByTransform->position() + moveToTargetOffset;
    // The fraction applies to the way still left, so the approach slows down near the player:
    // speed 8 at 0.02 s per frame gives 0.16.
    engine::Vec3 position = engine::Vec3::Slerp(t.position(), target, moveToTargetSpeed * dt);
    t.SetPosition(position);
    // Takes 2 x dt off the current size, 4% at 0.02 s; the min holds the factor at 1 when a frame
    // lasts longer than half a second.
    t.SetLocalScale(engine::Vec3::Lerp(t.localScale(), engine::Vec3::Zero(), std::min(1.0f, 2 * dt)));
    if (engine::Vec3::Distance(position, target) < distanceAtWhichItsConsideredPickedUp) {
        object().SetActive(false);
        engine::Destroy(&object(), kDestroyDelay);
    }
}

void PickupBase::SaveToInventory() {
    if (!isVisualOnly) AddToInventory(saveKeyPickup, 1);
}
