// The shop catalogue applied at spawn: each owned level sets its stat on the live controller (officer items on
// the officer, ship items on the ship), the speed and damage levels show their gear, and missing levels or
// controllers are skipped. The catalogue is the shared table every scene includes.
#include <gtest/gtest.h>

#include <string>

#include "game/player/player_support.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/player/player_items.h"
#include "src/poi/shop_item_database.h"
#include "src/save/player_profile.h"

namespace {

class Upgrades : public playertest::SceneTest {
protected:
    /// Owns `level` of `item` and spawns the scene's controller afresh; its start-up applies the upgrades.
    void OwnAndRespawn(const std::string& item, const std::string& level) {
        // The level is kept as text and has to be written before the spawn, since the new
        // controller's start-up reads it.
        PlayerProfile::Instance()->GetAttributesAttributeDataByKey(item)->value = level;
        ZEBGameManager::Instance()->SpawnPlayer(false);
        Run(0.6);
    }
    /// The gear of `list` that is showing, as the index of each visible entry.
    static std::vector<int> ShownLevels(const std::vector<VisualUpgrade>& list) {
        std::vector<int> shown;
        for (size_t i = 0; i < list.size(); ++i)
            for (const engine::Ref<engine::SceneObject>& part : list[i].gameObjectsToEnable)
                if (part && part->activeSelf()) {
                    // One visible part is enough for a level to count, and the break keeps a level
                    // with several parts from being listed more than once.
                    shown.push_back(static_cast<int>(i));
                    break;
                }
        return shown;
    }
};

}  // namespace

TEST_F(Upgrades, EachOwnedOfficerLevelSetsItsStatAndTheSpeedAndDamageLevelsShowTheirGear) {
    Open("HcGame_LVL1");
    EXPECT_FLOAT_EQ(Officer()->playerDamage->damageBonusFromShop, 1) << "level 0 of a new player";
    EXPECT_EQ(ShownLevels(Officer()->playerItems->weaponUpgrades), std::vector<int>{0});

    // Levels count from 0, so level 3 is the fourth entry of the ladder, and its bonus is 4.
    OwnAndRespawn("damage", "3");
    EXPECT_FLOAT_EQ(Officer()->playerDamage->damageBonusFromShop, 4);
    EXPECT_EQ(ShownLevels(Officer()->playerItems->weaponUpgrades), std::vector<int>{3}) << "only the fourth blade";
    EXPECT_TRUE(gametest::At<engine::Transform>("/Officer/Sword/Mesh/Blade")->object().activeSelf());

    OwnAndRespawn("movementSpeedIncrease", "5");
    EXPECT_FLOAT_EQ(Officer()->movementMultiplier, 1.5f) << "the top level still applies";
    EXPECT_EQ(ShownLevels(Officer()->playerItems->visualUpgrades), std::vector<int>{5});
    EXPECT_FLOAT_EQ(Officer()->playerDamage->damageBonusFromShop, 4) << "every item applies at each spawn";

    OwnAndRespawn("playerHealthRegen", "2");
    EXPECT_FLOAT_EQ(Officer()->playerHealth->regenMultiplier, 2);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Upgrades, TheShipGetsOnlyTheShipItemsAndAMissingLevelIsSkipped) {
    Open("HcGame_OpenSea");
    PlayerProfile& profile = *PlayerProfile::Instance();
    // The officer's items are owned at a high level before the ship spawns, so that one applied to
    // the ship by mistake would disturb the values checked below.
    profile.GetAttributesAttributeDataByKey("damage")->value = "4";
    profile.GetAttributesAttributeDataByKey("movementSpeedIncrease")->value = "4";
    OwnAndRespawn("shipDamage", "2");
    EXPECT_FLOAT_EQ(Ship()->playerDamage->damageBonusFromShop, 3);
    EXPECT_FLOAT_EQ(Ship()->movementMultiplier, 1) << "the officer's speed is not the ship's";

    // Levels set earlier stay in the profile and are applied again at each respawn, which is why
    // the speed of 1.1 is still expected at the end.
    OwnAndRespawn("shipSpeedIncrease", "1");
    EXPECT_FLOAT_EQ(Ship()->movementMultiplier, 1.1f);
    OwnAndRespawn("shipHealthRegen", "4");
    EXPECT_FLOAT_EQ(Ship()->playerHealth->regenMultiplier, 3);

    OwnAndRespawn("shipDamage", "9");  // beyond the ladder: skipped, the others still apply
    // The respawn makes a new controller, so the earlier bonus of 3 is not carried over; with its
    // level skipped the bonus stays at 0.
    EXPECT_FLOAT_EQ(Ship()->playerDamage->damageBonusFromShop, 0);
    EXPECT_FLOAT_EQ(Ship()->movementMultiplier, 1.1f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Upgrades, EveryScenesCatalogueIsTheSharedTableWithAFullLadderForEveryProfileAttribute) {
    for (const char* scene : {"HcGame_LVL1", "HcGame_LVL2", "HcGame_LVL3", "HcGame_OpenSea", "HcGame_Port"}) {
        SCOPED_TRACE(scene);
        // Drops the previous world before the next is built; the assignment inside Open would
        // otherwise make the new one while the old still lives.
        world.reset();
        Open(scene);
        ShopItemDatabase* shop = ShopItemDatabase::Instance();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(shop->GetItemsByPoiId("Shop"), nullptr);
        ASSERT_NE(shop->GetItemsByPoiId("Shipyard"), nullptr);
        // An unknown id gives null and not an empty entry, so callers have to check the result.
        EXPECT_EQ(shop->GetItemsByPoiId("Harbour"), nullptr);
        for (const PoiItems& poi : shop->poiItems)
            for (const UpgradeItem& item : poi.items) {
                EXPECT_NE(PlayerProfile::Instance()->GetAttributesAttributeDataByKey(item.shopItemId), nullptr)
                    << item.shopItemId << " has an owned level";
                // Asks for each level by number, from 0 to one below the size of the ladder, so a
                // level that LevelEntry cannot find fails here.
                for (int level = 0; level < static_cast<int>(item.upgradeLevels.size()); ++level) {
                    const UpgradeLevel* entry = item.LevelEntry(level);
                    ASSERT_NE(entry, nullptr) << item.shopItemId << " has no level " << level;
                    EXPECT_EQ(entry->cost % 10, 0) << "costs are whole displayed tens";
                }
                if (item.shopItemId == "damage" || item.shopItemId == "shipDamage") {
                    EXPECT_GE(item.LevelEntry(0)->value, 1) << "level 0 must not make hits deal nothing";
                }
            }
    }
    // The loop leaves its last scene, the Port, open, and the checks below need the live officer
    // there.
    const PoiItems* officerShop = ShopItemDatabase::Instance()->GetItemsByPoiId("Shop");
    for (const UpgradeItem& item : officerShop->items)
        if (item.shopItemId != "playerHealthRegen") {
            const PlayerItems& items = *Officer()->playerItems;
            // Damage shows its gear in weaponUpgrades, the other items compared here in
            // visualUpgrades. The sizes must match because the level picks the entry: level 5
            // shows entry 5, so a ladder of six levels needs six entries.
            size_t gear = item.shopItemId == "damage" ? items.weaponUpgrades.size() : items.visualUpgrades.size();
            EXPECT_EQ(gear, item.upgradeLevels.size()) << item.shopItemId << ": gear for every level";
        }
}

TEST(ShopItemDatabase, WithoutALiveControllerOrAnItemNothingIsApplied) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    auto* shop = engine::CreateObject("Shop")->AddComponent<ShopItemDatabase>();
    // One place, Shop, with one item, damage, that has a single level: the refresh has something
    // to apply and lacks nothing but a controller.
    shop->poiItems.push_back({"Shop", {{"Power", "damage", 5, "icon", {{0, 0, 1, false}}}}});
    shop->RefreshFromUpgrades();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "PC BASE IS NULL!!!"));
    // A null item must end in a warning and not a crash. Both messages are looked up by their
    // text, so rewording them breaks this test.
    shop->ApplyUpgradeFromAll(nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "upgradeItem is null! Probably does not exist in the PlayerProfile attributes"));
}
