// ShopItemDatabase: the upgrade catalogue (one per scene; every scene holds the same shared table,
// data/tables/shop_catalogue.json) and the application of owned upgrades to the live controller.
//
// Each shop POI (by its uniquePoiId) sells items; an item has a ladder of levels (price in displayed money, the
// stat value while owned, whether a rewarded video buys it). The owned level of an item is the player
// attribute keyed by its shopItemId. RefreshFromUpgrades applies every item to the live controller: the three
// officer items to the officer (speed, damage bonus, regeneration; speed and damage also show the gear of
// that level), the three ship items to the ship; any other item only refreshes the currency counters. The
// database runs it when a controller announces its start-up, 0.25 s after the controller starts, so every spawn
// gets its owned upgrades; the shop rows apply one item again after each purchase.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

struct UpgradeLevel {
    int level = 0;
    int cost = 0;      ///< displayed money (carried units x the cash display multiplier)
    float value = 0;   ///< the stat while this level is owned
    bool isRv = false; ///< bought by watching a rewarded video instead of paying

    static void Reflect(engine::RecordBuilder<UpgradeLevel>& r);
};

struct UpgradeItem {
    std::string displayName;
    std::string shopItemId;  ///< also the key of the player attribute holding the owned level
    int maxLimitLevel = 0;   ///< declared top level; the ladder's length decides
    std::string itemImage;   ///< sprite name of the row's icon
    std::vector<UpgradeLevel> upgradeLevels;

    /// The ladder entry of `level`; null when the ladder has none.
    const UpgradeLevel* LevelEntry(int level) const;
    UpgradeLevel* LevelEntry(int level);

    static void Reflect(engine::RecordBuilder<UpgradeItem>& r);
};

struct PoiItems {
    std::string poiId;  ///< uniquePoiId of the shop POI
    std::vector<UpgradeItem> items;

    static void Reflect(engine::RecordBuilder<PoiItems>& r);
};

class PlayerControllerBase;

/// Sets the stat of `shopItemId` on `player` to `value` when the item is one of that controller's (the officer's
/// three items on the officer, the ship's three on the ship); speed and damage also show gear `gearIndex` of the
/// officer. Other ids and controllers change nothing.
void ApplyUpgradeValue(PlayerControllerBase& player, const std::string& shopItemId, int gearIndex, float value);
/// The currency counters of `player` count to what is owned.
void RefreshCurrencyCounters(PlayerControllerBase& player);

class ShopItemDatabase : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ShopItemDatabase>& c);
    static ShopItemDatabase* Instance();

    std::vector<PoiItems> poiItems;

    /// The first entry whose poiId is `pId`; null when there is none.
    PoiItems* GetItemsByPoiId(std::string_view pId);
    /// ApplyUpgradeFromAll on every item of every shop, in list order.
    /// Applies the owned upgrades to every controller at its start-up (GameEvents::controllerStarting).
    void OnCreate() override;
    void RefreshFromUpgrades();
    /// Applies the owned level of one item to the live controller, then refreshes its currency counters. An
    /// item without an owned level or without a ladder entry for it is skipped (the counters still refresh).
    void ApplyUpgradeFromAll(const UpgradeItem* upgradeItem);
};
