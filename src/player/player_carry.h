// PlayerCarry: one currency carried as a visible pile of stack objects that jump onto the carrier and off
// again, with its own HUD counter (under "CurrencyUiParent") showing sign + count x multiplier, and the limit
// when showMaxCarryLimitOnUi. No other part of the game calls it; its operations are there for scene bindings.
// The pile is `stacks`, oldest first; stack n sits at local height n x offsetY under parentableTransform.
// currentCount changes at once; the jumps only animate it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "src/game/shared_types.h"

namespace engine {
class Label;
}

class CurrencyPanelUi;

class PlayerCarry : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerCarry>& c);

    CarryableType carryableType = CarryableType::Cash;
    int currencyDisplayMultiplier = 1;
    std::string currencySign;
    bool showMaxCarryLimitOnUi = true;
    std::string carryableSprite;
    std::string saveKeyPickup;  ///< inventory key of its currency
    engine::TemplateRef stackablePrefab;
    engine::Ref<engine::Transform> parentableTransform;
    std::vector<engine::Ref<engine::SceneObject>> stacks;
    int maxCarryCount = 0;
    int currentCount = 0;
    float offsetY = 0.2f;  ///< m, height of one stack
    std::vector<engine::Ref<engine::ParticleSystem>> onPickupPS;
    std::vector<engine::Ref<engine::ParticleSystem>> onDeductPS;
    engine::Ref<engine::Outline> outline;
    engine::TemplateRef currencyPanelPrefab;
    engine::Ref<CurrencyPanelUi> currencyPanelInstance;

    void OnStart() override;

    /// Adds up to `amount` stacks, stopping at the limit; each jumps from `whereFromTransform` (when given).
    void AddStack(int amount, const engine::Ref<engine::Transform>& whereFromTransform);
    /// Takes the newest stack off the pile; it jumps to just above `transformThatDeducts` and vanishes.
    void DeductStack(const engine::Ref<engine::Transform>& transformThatDeducts);
    /// Grows the pile to currentCount x multiplier (rounded, halves to even); never shrinks it.
    void MultiplyStacks(float multiplier);
    void RemoveAllStacks();
    /// Blows the pile apart into loose bodies; currentCount keeps its value.
    void RigidbodifyAllStacks();
    void SaveToInventory(int addAmount);
    void RedOutline();
    void CanCarryMore();
    void OnNoLongerCanCarryMore();
    void TurnOutline(bool state);
    std::string GetCurrencySign() const { return currencySign; }
    bool HasStacksAvailable() const { return !stacks.empty(); }
    bool CanCarryMoreStacks() const { return currentCount < maxCarryCount; }
    void AddStackTest() { AddStack(1, nullptr); }

private:
    engine::Label* CounterLabel() const;
    void RefreshLabel();
};
