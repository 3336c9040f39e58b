/*
 * Keeps a pile of stack objects, its count and a HUD counter in step. AddStack and DeductStack
 * settle the count, the list and the label at once and leave the travel to tweens, whose callbacks
 * hold Refs and test them because the piece or this component may be destroyed in mid-jump.
 * MultiplyStacks goes through AddStack and so obeys the same limit. The counter made in OnStart is
 * optional: without it the label steps are skipped and the pile still works.
 */
#include "src/player/player_carry.h"

#include <cmath>

#include "engine/world/api.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/fx_manager.h"
#include "src/player/pickup_base.h"
#include "src/player/player_carry_multiple.h"

using engine::Ref;
using engine::Vec3;

void PlayerCarry::Reflect(engine::ClassBuilder<PlayerCarry>& c) {
    c.Field("carryableType", &PlayerCarry::carryableType)
        .Field("currencyDisplayMultiplier", &PlayerCarry::currencyDisplayMultiplier)
        .Field("currencySign", &PlayerCarry::currencySign)
        .Field("showMaxCarryLimitOnUi", &PlayerCarry::showMaxCarryLimitOnUi)
        .Field("carryableSprite", &PlayerCarry::carryableSprite)
        .Field("saveKeyPickup", &PlayerCarry::saveKeyPickup)
        .Field("stackablePrefab", &PlayerCarry::stackablePrefab)
        .Field("parentableTransform", &PlayerCarry::parentableTransform)
        .Field("stacks", &PlayerCarry::stacks)
        .Field("maxCarryCount", &PlayerCarry::maxCarryCount)
        .Field("currentCount", &PlayerCarry::currentCount)
        .Field("offsetY", &PlayerCarry::offsetY)
        .Field("onPickupPS", &PlayerCarry::onPickupPS)
        .Field("onDeductPS", &PlayerCarry::onDeductPS)
        .Field("outline", &PlayerCarry::outline)
        .Field("currencyPanelPrefab", &PlayerCarry::currencyPanelPrefab)
        .Field("currencyPanelInstance", &PlayerCarry::currencyPanelInstance)
        .Method("AddStack", &PlayerCarry::AddStack)
        .Method("DeductStack", &PlayerCarry::DeductStack)
        .Method("MultiplyStacks", &PlayerCarry::MultiplyStacks)
        .Method("RemoveAllStacks", &PlayerCarry::RemoveAllStacks)
        .Method("RigidbodifyAllStacks", &PlayerCarry::RigidbodifyAllStacks)
        .Method("SaveToInventory", &PlayerCarry::SaveToInventory)
        .Method("RedOutline", &PlayerCarry::RedOutline)
        .Method("CanCarryMore", &PlayerCarry::CanCarryMore)
        .Method("OnNoLongerCanCarryMore", &PlayerCarry::OnNoLongerCanCarryMore)
        .Method("TurnOutline", &PlayerCarry::TurnOutline)
        .Method("GetCurrencySign", &PlayerCarry::GetCurrencySign)
        .Method("HasStacksAvailable", &PlayerCarry::HasStacksAvailable)
        .Method("CanCarryMoreStacks", &PlayerCarry::CanCarryMoreStacks)
        .Method("AddStackTest", &PlayerCarry::AddStackTest);
}
ENGINE_REGISTER(PlayerCarry, "PlayerCarry");

namespace {

// A stack that was a homing projectile or a live pickup becomes a plain pile piece.
void MakeInert(engine::SceneObject& stack) {
    // Found by its registered name, so the mover's header is not needed here. Left in place, the
    // mover would go on pulling the piece towards its own target, against the jump.
    if (const engine::ClassInfo* mover = engine::Registry::Find("MoveToTransform"))
        if (engine::Component* c = stack.GetComponent(*mover)) engine::Destroy(c);
    if (auto* pickup = stack.GetComponent<PickupBase>()) {
        // isVisualOnly makes PickupBase ignore contact and flight. The glow has to be destroyed
        // separately, since it may have been created before the flag was set.
        pickup->isVisualOnly = true;
        pickup->isPickedUp = true;
        if (pickup->fxInstance) engine::Destroy(pickup->fxInstance.get());
    }
}

}  // namespace

void PlayerCarry::OnStart() {
    if (outline) outline->SetEnabled(false);
    engine::SceneObject* parent = engine::FindObject("CurrencyUiParent");
    engine::SceneObject* counter = parent ? engine::Instantiate(currencyPanelPrefab, parent) : nullptr;
    currencyPanelInstance = counter ? counter->GetComponent<CurrencyPanelUi>() : nullptr;
    // A missing counter is only a warning: the reference stays null and CounterLabel passes that
    // null on to its callers, which test it.
    if (!currencyPanelInstance)
        engine::log::Warning("PlayerCarry ", object().name(), ": no counter (\"CurrencyUiParent\" or its template missing)");
    else if (currencyPanelInstance->image)
        currencyPanelInstance->image->sprite = carryableSprite;
    RefreshLabel();
}

engine::Label* PlayerCarry::CounterLabel() const {
    return currencyPanelInstance ? currencyPanelInstance->amountText.get() : nullptr;
}

void PlayerCarry::RefreshLabel() {
    engine::Label* label = CounterLabel();
    if (!label) return;
    // With sign "$", count 3, multiplier 10 and limit 20 the text reads "$30/$200", or "$30" when
    // the limit is not shown.
    label->text = currencySign + std::to_string(currentCount * currencyDisplayMultiplier);
    if (showMaxCarryLimitOnUi) label->text += "/" + currencySign + std::to_string(maxCarryCount * currencyDisplayMultiplier);
}

void PlayerCarry::TurnOutline(bool state) {
    if (!outline) return;
    outline->SetEnabled(state);
    outline->highlighted = state;
}

// Applies the look for "below the limit" and tests nothing itself; CanCarryMoreStacks is the test,
// and RedOutline joins the two.
void PlayerCarry::CanCarryMore() {
    TurnOutline(false);
    if (engine::Label* label = CounterLabel()) label->color = engine::Color::White();
}

void PlayerCarry::OnNoLongerCanCarryMore() {
    TurnOutline(true);
    if (engine::Label* label = CounterLabel()) label->color = engine::Color::Red();
}

void PlayerCarry::RedOutline() {
    if (CanCarryMoreStacks())
        CanCarryMore();
    else
        OnNoLongerCanCarryMore();
}

void PlayerCarry::AddStack(int amount, const Ref<engine::Transform>& whereFromTransform) {
    engine::Random& random = engine::GlobalRandom();
    Ref<PlayerCarry> self(this);
    for (int i = 0; i < amount; ++i) {
        // Tested for each stack, so an amount larger than the room left is added in part: at 8 of
        // 10, asking for 5 adds 2.
        if (currentCount >= maxCarryCount) {
            RefreshLabel();
            return;
        }
        // Counted before the piece exists; the failure branch below takes it back, so that count
        // and pile still agree.
        currentCount += 1;
        engine::SceneObject* stack = engine::Instantiate(stackablePrefab, Vec3::Zero(), engine::Quat::Identity(),
                                                         parentableTransform ? &parentableTransform->object() : nullptr);
        if (!stack) {
            engine::log::Error("PlayerCarry ", object().name(), ": no stack template \"", stackablePrefab.name, "\"");
            currentCount -= 1;
            return;
        }
        engine::Transform& t = stack->transform();
        // Placed after parenting and before the jump is created, so the local jump runs from the
        // source to the pile.
        if (whereFromTransform) t.SetPosition(whereFromTransform->position());
        MakeInert(*stack);

        Ref<engine::Transform> piece(t);
        // Shared by the jump and the punch, which begins when the jump does, so both end together.
        float duration = random.Range(0.3f, 0.4f);
        // The third piece with offsetY 0.2 lands at local height 0.6. The random delay, jump and
        // duration spread out pieces added by one call, whose tweens are all created in the same
        // loop.
        engine::tween::LocalJump(t, {0, offsetY * static_cast<float>(currentCount), 0}, random.Range(1.0f, 3.0f), 1,
                                 duration)
            .SetDelay(random.Range(0.0f, 0.1f))
            .OnStart([piece, duration] {
                if (piece) engine::tween::PunchScale(*piece, {2, 2, 2}, duration, 10, 1);
            })
            .OnUpdate([piece] {
                if (piece)
                    piece->SetLocalRotation(engine::Quat::Slerp(piece->localRotation(), engine::Quat::Identity(),
                                                                2 * engine::Time::DeltaTime()));
            })
            .OnComplete([self, piece] {
                if (!piece) return;
                // The Slerp during the jump only approaches the upright rotation; landing sets it
                // exactly.
                piece->SetLocalRotation(engine::Quat::Identity());
                engine::tween::PunchScale(*piece, {1.15f, 1.15f, 1.15f}, 0.3f, 5, 1);
                Vec3 at = piece->position();
                if (self) PlayParticles(self->onPickupPS, false, &at);
            });
        stacks.emplace_back(stack);
        RefreshLabel();
    }
}

void PlayerCarry::DeductStack(const Ref<engine::Transform>& transformThatDeducts) {
    if (stacks.empty()) return;
    Ref<engine::SceneObject> stack = stacks.back();
    stacks.pop_back();
    currentCount -= 1;
    RefreshLabel();
    // An entry whose object was destroyed elsewhere has already left the list and the count by
    // now; only the animation is skipped.
    if (!stack) return;
    // `stacks` is also a reflected field, so a piece may have got there without passing through
    // AddStack and its MakeInert.
    MakeInert(*stack);
    engine::Transform& t = stack->transform();
    // Detached first, so that the carrier's own movement does not drag the piece along during its
    // jump to a world position.
    t.SetParent(nullptr);

    engine::Random& random = engine::GlobalRandom();
    // Read once, so a receiver that moves during the jump is not followed. Without a receiver the
    // piece hops in place and ends 0.5 higher.
    Vec3 end = (transformThatDeducts ? transformThatDeducts->position() : t.position()) + Vec3{0, 0.5f, 0};
    float duration = random.Range(0.2f, 0.3f);
    Ref<PlayerCarry> self(this);
    Ref<engine::Transform> piece(t);
    engine::tween::Jump(t, end, random.Range(1.0f, 3.0f), 1, duration)
        .OnStart([piece, duration] {
            if (piece) engine::tween::PunchScale(*piece, {2, 2, 2}, duration, 10, 1);
        })
        .OnComplete([self, piece] {
            if (!piece) return;
            Vec3 at = piece->position();
            // Detached from the carrier, so the effect stays where the piece landed.
            if (self) PlayParticles(self->onDeductPS, true, &at);
            // The sound needs both the carrier and the effects registry, but the piece is
            // destroyed even when either is gone.
            engine::tween::Scale(*piece, 0, 0.2f).OnComplete([self, piece] {
                FXManager* fx = FXManager::Instance();
                if (self && fx) fx->PlayOneShot(self->object(), fx->spendCashSound, PlayerCarryMultiple::kSpendSoundLifetime);
                if (piece) engine::Destroy(&piece->object());
            });
        });
}

void PlayerCarry::MultiplyStacks(float multiplier) {
    // nearbyint rounds halves to even under the default rounding mode: 4.5 -> 4.
    int target = static_cast<int>(std::nearbyint(static_cast<float>(currentCount) * multiplier));
    // Count 5 x 1.5 = 7.5 rounds to 8, so 3 are added. A multiplier below 1 gives a negative
    // amount, for which the loop in AddStack does not run.
    AddStack(target - currentCount, nullptr);
}

// Pieces still in the air go too, as they are listed from the moment they are spawned; their
// landing callbacks test the Ref before using it.
void PlayerCarry::RemoveAllStacks() {
    for (const Ref<engine::SceneObject>& stack : stacks)
        if (stack) engine::Destroy(stack.get());
    stacks.clear();
    currentCount = 0;
}

void PlayerCarry::RigidbodifyAllStacks() {
    Vec3 centre = transform().position();
    for (const Ref<engine::SceneObject>& stack : stacks) {
        if (!stack) continue;
        // Taken off the carrier before it gets a body, so that physics moves it in the world and
        // not along with the player.
        stack->transform().SetParent(nullptr);
        stack->AddComponent<engine::BoxCollider>();
        auto* body = stack->AddComponent<engine::Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        body->AddExplosionForce(1200, centre, 5, 1.5f);
        body->AddRelativeTorque({1200, 1200, 1200}, engine::ForceMode::Impulse);
    }
    // The bodies are released, not destroyed: with the list empty, DeductStack returns at once and
    // RemoveAllStacks finds nothing to destroy.
    stacks.clear();
}

// Changes the stored inventory, not the pile. The label then shows the stored total without sign,
// multiplier or limit, until the next RefreshLabel writes the carried count again.
void PlayerCarry::SaveToInventory(int addAmount) {
    int total = AddToInventory(saveKeyPickup, addAmount);
    if (engine::Label* label = CounterLabel()) label->text = std::to_string(total);
}
