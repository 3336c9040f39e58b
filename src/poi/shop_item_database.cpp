/*
 * Holds the shop's catalogue, grouped by POI, and turns the levels the player owns into stats on
 * the live controller. A refresh walks every item of every shop, reads the owned level from the
 * profile attribute named after the item's id, finds the entry for that level and writes its value
 * to the controller. The refresh runs whenever a controller announces that it is starting. The
 * profile is only read here, so a purchase has to be stored there before its item is applied.
 */
#include "src/poi/shop_item_database.h"

#include <optional>

#include "engine/world/api.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/game/named_calls.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/player/player_items.h"
#include "src/save/player_profile.h"

void UpgradeLevel::Reflect(engine::RecordBuilder<UpgradeLevel>& r) {
    r.Field("level", &UpgradeLevel::level).Range(0, 1000)
        .Field("cost", &UpgradeLevel::cost).Range(0, 1e9)
        .Field("value", &UpgradeLevel::value)
        .Field("isRv", &UpgradeLevel::isRv);
}

void UpgradeItem::Reflect(engine::RecordBuilder<UpgradeItem>& r) {
    r.Field("displayName", &UpgradeItem::displayName)
        .Field("shopItemId", &UpgradeItem::shopItemId)
        .Field("maxLimitLevel", &UpgradeItem::maxLimitLevel).Range(0, 1000)
        .Field("itemImage", &UpgradeItem::itemImage)
        .Field("upgradeLevels", &UpgradeItem::upgradeLevels);
}

// Matches the entry's own level field, not its position in the list, so levels may start anywhere
// or have gaps. With entries for levels 1, 2 and 4, asking for 3 gives null. If two entries share
// a level, the first one wins.
const UpgradeLevel* UpgradeItem::LevelEntry(int level) const {
    for (const UpgradeLevel& entry : upgradeLevels)
        if (entry.level == level) return &entry;
    return nullptr;
}

// Reuses the const search. Casting const away is sound because this overload is only called on a
// non-const item.
UpgradeLevel* UpgradeItem::LevelEntry(int level) {
    return const_cast<UpgradeLevel*>(static_cast<const UpgradeItem&>(*this).LevelEntry(level));
}

void PoiItems::Reflect(engine::RecordBuilder<PoiItems>& r) {
    r.Field("poiId", &PoiItems::poiId).Field("items", &PoiItems::items);
}

void ShopItemDatabase::Reflect(engine::ClassBuilder<ShopItemDatabase>& c) {
    c.Field("poiItems", &ShopItemDatabase::poiItems).Method("RefreshFromUpgrades", &ShopItemDatabase::RefreshFromUpgrades);
}
ENGINE_REGISTER(ShopItemDatabase, "ShopItemDatabase");

ShopItemDatabase* ShopItemDatabase::Instance() {
    static engine::Ref<ShopItemDatabase> cache;
    return engine::FindInstance(cache);
}

// Gives the first shop with this id, or null. The pointer leads into poiItems, so adding or
// removing shops can invalidate it; don't keep it across such changes.
PoiItems* ShopItemDatabase::GetItemsByPoiId(std::string_view pId) {
    for (PoiItems& shop : poiItems)
        if (shop.poiId == pId) return &shop;
    return nullptr;
}

// The controller passed by the event is ignored: the refresh works on the scene's pcBase, which
// must be set by then or each item only logs an error.
void ShopItemDatabase::OnCreate() {
    GameEvents::Get().controllerStarting.Subscribe(this, [this](PlayerControllerBase&) { RefreshFromUpgrades(); });
}

void ShopItemDatabase::RefreshFromUpgrades() {
    for (const PoiItems& shop : poiItems)
        for (const UpgradeItem& item : shop.items) ApplyUpgradeFromAll(&item);
}

namespace {

/// The owned level of `item`: its player attribute as a whole number; none without a profile or attribute.
std::optional<int> OwnedLevel(const UpgradeItem& item) {
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* owned = profile ? profile->GetAttributesAttributeDataByKey(item.shopItemId) : nullptr;
    if (!owned) return std::nullopt;
    int level = 0;
    // The attribute is stored as text, so "3" becomes level 3. Text that does not parse is logged
    // and treated as not owned, which leaves the controller's stat as it was.
    if (!engine::ParseInt(owned->value, level)) {
        engine::log::Warning("ShopItemDatabase: attribute \"", item.shopItemId, "\" holds \"", owned->value,
                             "\", not a level");
        return std::nullopt;
    }
    return level;
}

}  // namespace

// Values are assigned, not added up, so applying the same level again is harmless: 1.2 applied
// twice is still 1.2. An id that does not belong to the controller's type matches no branch, which
// lets a refresh pass the whole catalogue through here. For the Human, movement and damage also
// switch the visible gear at gearIndex.
void ApplyUpgradeValue(PlayerControllerBase& player, const std::string& shopItemId, int gearIndex, float value) {
    switch (player.pcType) {
        case PlayerControllerType::Human:
            if (shopItemId == "movementSpeedIncrease") {
                player.movementMultiplier = value;
                if (PlayerItems* items = player.playerItems.get()) items->EnableAtIndex(gearIndex, items->visualUpgrades);
            } else if (shopItemId == "damage") {
                if (player.playerDamage) player.playerDamage->damageBonusFromShop = value;
                if (PlayerItems* items = player.playerItems.get()) items->EnableAtIndex(gearIndex, items->weaponUpgrades);
            } else if (shopItemId == "playerHealthRegen") {
                if (player.playerHealth) player.playerHealth->regenMultiplier = value;
            }
            break;
        // The ship has its own ids, so its upgrades and the officer's never mix, and gearIndex is
        // not used.
        case PlayerControllerType::Boat:
            if (shopItemId == "shipSpeedIncrease") {
                player.movementMultiplier = value;
            } else if (shopItemId == "shipDamage") {
                if (player.playerDamage) player.playerDamage->damageBonusFromShop = value;
            } else if (shopItemId == "shipHealthRegen") {
                if (player.playerHealth) player.playerHealth->regenMultiplier = value;
            }
            break;
    }
}

// Calls the method by its registered name, so renaming it in the registration would break this
// link without a compile error.
void RefreshCurrencyCounters(PlayerControllerBase& player) {
    if (player.playerCarryMultiple) CallIfRegistered(*player.playerCarryMultiple, "UpdateCarryableAmount");
}

// Applies one item at its owned level. If the attribute holds "2" and the entry for level 2 has
// value 1.4, the controller gets 1.4 and 2 also serves as the gear index.
void ShopItemDatabase::ApplyUpgradeFromAll(const UpgradeItem* upgradeItem) {
    if (!upgradeItem) {
        engine::log::Warning("upgradeItem is null! Probably does not exist in the PlayerProfile attributes");
        return;
    }
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (!player) {
        engine::log::Error("PC BASE IS NULL!!!");
        return;
    }
    std::optional<int> level = OwnedLevel(*upgradeItem);
    // With no owned level or no entry for it, the stat is left untouched, but the counters below
    // are still refreshed.
    if (const UpgradeLevel* entry = level ? upgradeItem->LevelEntry(*level) : nullptr)
        ApplyUpgradeValue(*player, upgradeItem->shopItemId, *level, entry->value);
    RefreshCurrencyCounters(*player);
}
