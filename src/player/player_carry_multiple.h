// PlayerCarryMultiple: on each player controller, the one entry point through which the game adds and spends
// the two currencies (cash and skulls, shown as badges). What the player carries is what the player owns: the
// amounts live in the profile's inventory under "cash" and "skulls" and every change is saved at once; the
// carrier holds no amounts of its own. It also plays the pickup and spend effects, tells pickups whether one
// more of a kind may be carried, and drives the HUD counters (one CurrencyPanelUi per currency, built under the
// scene object named "CurrencyUiParent").
//
// Amounts are whole stored units. The HUD shows units x the currency's display multiplier (truncated to an
// integer): a counter's label always holds a plain integer, written only by the counter tween (id 444).
// Callers test affordability themselves: DeductItem does not clamp, and AddItem ignores the carrying limit
// (only pickups ask CanCarryMoreOfThatType). Its tweens target it and die with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_manager.h"
#include "src/game/shared_types.h"

class CurrencyPanelUi;
class PlayerCarryItem;

/// One currency as the carrier shows and limits it (one entry per currency on the template; the first is cash).
struct CarryingItemsSettings {
    CarryableType carryableType = CarryableType::Cash;
    int maxCarryCount = 0;  ///< stored units; pickups of this kind are refused once the owned amount reaches it
    engine::Ref<CurrencyPanelUi> cpUi;  ///< the counter InitUi built
    std::string currencySprite;
    std::string currencySign;
    bool showMaxCarryLimitOnUi = false;
    float currencyDisplayMultiplier = 1;  ///< display units per stored unit; counters truncate it
    std::vector<engine::Ref<engine::ParticleSystem>> onPickupPS;
    std::vector<engine::Ref<engine::ParticleSystem>> onDeductPS;

    static void Reflect(engine::RecordBuilder<CarryingItemsSettings>& r);
};

/// Adds `addAmount` (may be negative) to the inventory entry `saveKey`, saves the profile and refreshes the HUD;
/// returns the new amount. No bounds apply. A missing entry starts from 0; without a profile nothing happens.
int AddToInventory(std::string_view saveKey, int addAmount);

/// The owned amount of a currency (its InventoryKey); 0 without a profile or an entry.
int OwnedAmount(CarryableType type);

/// Plays every particle system of `systems` that still exists: with `detach` each first leaves its parent
/// (staying where it is), with `at` each is first moved there.
void PlayParticles(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, bool detach,
                   const engine::Vec3* at);

class PlayerCarryMultiple : public engine::Component {
public:
    static constexpr int kCounterTweenId = 444;
    static constexpr float kCounterTweenTime = 0.5f;  ///< s
    static constexpr float kSpendSoundLifetime = 1;   ///< s

    static void Reflect(engine::ClassBuilder<PlayerCarryMultiple>& c);

    std::vector<engine::Ref<PlayerCarryItem>> items;  ///< placed on the template; no rule of the game reads them
    float itemsOffset = 0;
    std::vector<CarryingItemsSettings> carryingSettings;
    engine::TemplateRef currencyPanelPrefab;  ///< one CurrencyPanelUi counter; its label starts as a plain integer
    engine::TemplateRef stackablePrefab1;
    engine::TemplateRef stackablePrefab2;
    engine::TemplateRef uiCashGO;  ///< HUD cash icon the upgrade panel flies
    engine::Ref<engine::Transform> parentableTransform;  ///< parent of the carried stacks
    engine::Ref<engine::Transform> cashStart;
    float cashSpeed = 0;
    engine::TweenHandle cashTween;  ///< the last counter tween started

    /// Rebuilds the counters from scratch under "CurrencyUiParent", one row per setting, then updates them.
    void InitUi();
    /// Counts every counter up (or down) to the owned amount x its multiplier over 0.5 s.
    void UpdateCarryableAmount();
    void AddItem(CarryableType ct, int amount);
    void AddCash(int amount) { AddItem(CarryableType::Cash, amount); }
    void AddBadge() { AddItem(CarryableType::Skulls, 1); }
    void DeductItem(CarryableType itemTypeToDeduct, int amount);
    bool CanCarryMoreOfThatType(CarryableType ct);
    void SaveToInventory(int addAmount, const std::string& saveKey) { AddToInventory(saveKey, addAmount); }
    /// Drops the template's carried items as loose bodies.
    void RigidbodifyAllStacks();
    /// Kept for scene bindings; the carried items keep their template placement.
    void PositionItems() {}

    /// The entry of a currency; null when the template has none.
    CarryingItemsSettings* Settings(CarryableType ct);

private:
    /// The counter of `s` counts to `owned` units x its multiplier over 0.5 s.
    void CountToOwned(CarryingItemsSettings& s, int owned);
};
