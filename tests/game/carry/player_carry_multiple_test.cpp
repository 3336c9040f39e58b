// The currency carrier on the real officer of the first island: what adding and spending does to the saved
// inventory, the statistics and the effects, the carrying limit, and the HUD counters that count up to
// the owned amount x the display multiplier.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/player_carry_item.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"

using gametest::Step;

namespace {

// Loads the first island for each test and borrows the officer's carrier from it. Tests put
// amounts straight into the profile with SetOwned, act through the carrier, then read back the
// profile, the counters, the particles or the audio log.
class Carrier : public ::testing::Test {
protected:
    void SetUp() override {
        world = gametest::WorldWithScene("HcGame_LVL1");
        carrier = ZEBGameManager::Instance()->pc->playerCarryMultiple.get();
        ASSERT_NE(carrier, nullptr);
        // The tests index the settings directly: entry 0 is cash, shown x 10, and entry 1 is
        // badges, saved under "skulls" and shown x 1.
        ASSERT_EQ(carrier->carryingSettings.size(), 2u);
        ASSERT_EQ(carrier->carryingSettings[0].carryableType, CarryableType::Cash) << "POIs read the first entry";
    }
    // The entry is dereferenced unchecked, so the key must already exist in the profile.
    std::string Inventory(const char* key) { return PlayerProfile::Instance()->GetInventoryAttributeDataByKey(key)->value; }
    std::string Attribute(const char* key) { return PlayerProfile::Instance()->GetAttributesAttributeDataByKey(key)->value; }
    std::string Shown(int setting) { return carrier->carryingSettings[setting].cpUi->amountText->text; }
    /// Counters under the HUD's parent, leaving out those on their way out this frame.
    size_t Counters() {
        // A destroyed child stays in the list until the frame ends, so right after a rebuild the
        // plain child count would include the old counters too.
        size_t live = 0;
        for (engine::SceneObject* child : engine::FindObject("CurrencyUiParent")->children()) live += !child->IsDestroying();
        return live;
    }
    // Writes the saved value only: no counter starts to move and no statistic changes until the
    // carrier is called.
    void SetOwned(const char* key, int amount) {
        PlayerProfile::Instance()->GetInventoryAttributeDataByKey(key)->value = std::to_string(amount);
    }

    // Declared before the world, so it already captures while the scene loads and is destroyed
    // after the world.
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    // Borrowed from the controller in the scene, so it is valid only as long as the world lives.
    PlayerCarryMultiple* carrier = nullptr;
};

}  // namespace

TEST_F(Carrier, CountersAreBuiltUnderTheCurrencyParentAndCountFromTheirTemplateLabelToTheOwnedAmount) {
    // The amounts go in before InitUi because the counters take their targets from them: 7 x 10 =
    // 70 for cash and 3 x 1 = 3 for badges.
    SetOwned("cash", 7);
    SetOwned("skulls", 3);
    carrier->InitUi();
    ASSERT_EQ(Counters(), 2u);
    CurrencyPanelUi* cash = carrier->carryingSettings[0].cpUi.get();
    CurrencyPanelUi* badges = carrier->carryingSettings[1].cpUi.get();
    ASSERT_NE(cash, nullptr);
    ASSERT_NE(badges, nullptr);
    EXPECT_EQ(cash->image->sprite, "icon_cash");
    EXPECT_EQ(badges->image->sprite, "icon_badge");
    // The lookup goes by name, so this pins that it finds the cash counter's image and not the
    // badge counter's.
    EXPECT_EQ(&engine::FindObject("CurrencyImage")->transform(), &cash->image->transform())
        << "the level-up coins fly to the cash icon";
    float rowHeight = cash->GetComponent<engine::RectTransform>()->sizeDelta().y;
    EXPECT_FLOAT_EQ(cash->GetComponent<engine::RectTransform>()->anchoredPosition().y -
                        badges->GetComponent<engine::RectTransform>()->anchoredPosition().y,
                    rowHeight)
        << "one counter per row";

    EXPECT_EQ(Shown(0), "0") << "the template's label";
    // The count takes 0.5 s, which is 15 frames. After 7 of them the number must lie strictly
    // between 0 and 70, and the 8 frames further down complete it.
    Step(*world, 7);
    int midway = std::stoi(Shown(0));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 70);
    Step(*world, 8);
    EXPECT_EQ(Shown(0), "70") << "7 units x 10 after 0.5 s";
    EXPECT_EQ(Shown(1), "3") << "badges show x 1";

    // The Ref is taken while the counter is alive and turns false once it is destroyed. The raw
    // cash and badges pointers must not be used after the rebuild.
    engine::Ref<CurrencyPanelUi> old(cash);
    carrier->InitUi();  // a respawn rebuilds them from scratch
    Step(*world, 1);
    EXPECT_EQ(Counters(), 2u);
    // Counters() skips dying children, so the raw child count is checked as well to show that the
    // old counters have really left the parent.
    EXPECT_EQ(engine::FindObject("CurrencyUiParent")->children().size(), 2u);
    EXPECT_FALSE(old) << "the old counters are gone";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Carrier, AddingCashCountsTheCounterUpByTheMultipliedAmountAndTheEarnedStatistic) {
    carrier->InitUi();
    // One frame more than the 0.5 s count, so no tween from InitUi is still running when AddItem
    // starts its own.
    Step(*world, 16);
    SetOwned("cash", 5);
    std::string earned = Attribute("stat_totalEarned");
    engine::ParticleSystem* sparkle = carrier->carryingSettings[0].onPickupPS[0].get();
    ASSERT_NE(sparkle, nullptr);
    // Moved far away first, so that the position check below can only pass if AddItem brings the
    // effect to the carrier.
    sparkle->transform().SetPosition({50, 50, 50});

    carrier->AddItem(CarryableType::Cash, 3);
    EXPECT_EQ(Inventory("cash"), "8");
    // The inventory holds units and the statistic holds money: 3 units add 3 to "cash" but 3 x 10
    // = 30 to the total earned.
    EXPECT_EQ(std::stof(Attribute("stat_totalEarned")), std::stof(earned) + 30);
    EXPECT_EQ(sparkle->playCount, 1);
    EXPECT_EQ(sparkle->transform().position(), carrier->transform().position());
    EXPECT_TRUE(carrier->cashTween.IsActive());
    // The saved amount changes at once while the label still shows its old text; it then counts to
    // 8 x 10 = 80 over the next 15 frames.
    EXPECT_EQ(Shown(0), "0");
    Step(*world, 15);
    EXPECT_EQ(Shown(0), "80");
    EXPECT_FALSE(carrier->cashTween.IsActive());

    PlayerProfile::Instance()->SavePlayerProfile();
    // The stored value is the unit count 8, not the 80 on the counter.
    EXPECT_NE(engine::Store().GetString("playerProfile").find(R"("key":"cash","value":"8")"), std::string::npos)
        << "the inventory is saved at once";
}

TEST_F(Carrier, ABadgeIsAlwaysOneWhateverTheAmount) {
    carrier->AddItem(CarryableType::Skulls, 5);
    // The amount of 5 is ignored for this type and one badge is added; AddBadge then adds the
    // second.
    EXPECT_EQ(Inventory("skulls"), "1");
    carrier->AddBadge();
    EXPECT_EQ(Inventory("skulls"), "2");
    EXPECT_EQ(Attribute("stat_totalEarned"), "0") << "badges earn no money";
}

TEST_F(Carrier, TheLimitOnlyStopsPickupsAndSpendingIsNotClamped) {
    // The limit is compared in units, not in displayed money: 99 of 100 leaves room and exactly
    // 100 does not.
    carrier->carryingSettings[0].maxCarryCount = 100;
    SetOwned("cash", 99);
    EXPECT_TRUE(carrier->CanCarryMoreOfThatType(CarryableType::Cash));
    SetOwned("cash", 100);
    EXPECT_FALSE(carrier->CanCarryMoreOfThatType(CarryableType::Cash));
    // AddCash does not consult the limit, so 100 + 50 gives 150. Code that must respect the limit
    // has to ask CanCarryMoreOfThatType first.
    carrier->AddCash(50);  // a quest or chest reward
    EXPECT_EQ(Inventory("cash"), "150");

    // 150 - 200 is stored as -50; the balance is not held at zero.
    carrier->DeductItem(CarryableType::Cash, 200);
    EXPECT_EQ(Inventory("cash"), "-50") << "callers test affordability themselves";
    // The badge limit comes from the scene: 40 is already full and 39 leaves room again.
    SetOwned("skulls", 40);
    EXPECT_FALSE(carrier->CanCarryMoreOfThatType(CarryableType::Skulls));
    carrier->DeductItem(CarryableType::Skulls, 1);
    EXPECT_EQ(Inventory("skulls"), "39");
    EXPECT_TRUE(carrier->CanCarryMoreOfThatType(CarryableType::Skulls));
}

TEST_F(Carrier, SpendingPlaysTheSpendSoundOnTheCarrierAndLeavesTheSpendPuffWhereItWas) {
    SetOwned("cash", 10);
    engine::ParticleSystem* puff = carrier->carryingSettings[0].onDeductPS[0].get();
    // Read before the deduction, which detaches the puff from the carrier; the world position must
    // survive that change of parent.
    engine::Vec3 where = puff->transform().position();
    // Marking the log just before the call leaves out sounds made earlier by the scene.
    uint64_t mark = world->audio().log().Mark();
    carrier->DeductItem(CarryableType::Cash, 1);
    EXPECT_EQ(Inventory("cash"), "9");
    std::vector<engine::AudioLogEntry> sounds = world->audio().log().Since(mark);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, "sfx_spend");
    // rfind with position 0 is a starts-with test: the source's path has to begin under the
    // officer.
    EXPECT_EQ(sounds[0].source.rfind("/Officer/", 0), 0u) << sounds[0].source;
    EXPECT_EQ(puff->playCount, 1);
    EXPECT_EQ(puff->transform().parent(), nullptr);
    EXPECT_EQ(puff->transform().position(), where);

    // Counted after the deduction, so it includes the sound's source but no longer the detached
    // puff. 31 frames are just over 1 s, and exactly one child must have gone by then.
    size_t children = carrier->transform().childCount();
    Step(*world, 31);
    EXPECT_EQ(carrier->transform().childCount(), static_cast<int>(children) - 1) << "the sound's source goes after 1 s";

    mark = world->audio().log().Mark();
    carrier->DeductItem(CarryableType::Skulls, 1);
    EXPECT_TRUE(world->audio().log().Since(mark).empty()) << "handing in badges is silent";
}

TEST_F(Carrier, CountersOnlyEverHoldPlainIntegersAndRecoverFromOneThatDoesNot) {
    carrier->InitUi();
    Step(*world, 16);
    // A label holding "$12" cannot be read as the number to count from. The carrier logs an error
    // and writes the target 4 x 10 = 40 straight away, with no frame stepped.
    carrier->carryingSettings[0].cpUi->amountText->text = "$12";
    SetOwned("cash", 4);
    carrier->UpdateCarryableAmount();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "not a plain integer"));
    EXPECT_EQ(Shown(0), "40");

    SetOwned("cash", 1000);
    carrier->UpdateCarryableAmount();
    Step(*world, 16);
    EXPECT_EQ(Shown(0), "10000") << "no thousands separators";

    // The counter now runs from 10000 down to 0. Three frames are 0.1 s of its 0.5 s, so the tween
    // is still alive to be killed by its id, and the text must then stay where it stopped.
    SetOwned("cash", 0);
    carrier->UpdateCarryableAmount();
    Step(*world, 3);
    EXPECT_GT(engine::tween::Kill(PlayerCarryMultiple::kCounterTweenId), 0) << "the counters carry id 444";
    std::string stopped = Shown(0);
    Step(*world, 16);
    EXPECT_EQ(Shown(0), stopped);
}

TEST_F(Carrier, InventorySavesAddToTheKeyAndAMissingKeyStartsFromZero) {
    // Amounts are added to what is stored, and a negative one subtracts: 0 + 4 - 1 = 3.
    carrier->SaveToInventory(4, "cash");
    carrier->SaveToInventory(-1, "cash");
    EXPECT_EQ(Inventory("cash"), "3");
    // A key the profile does not have yet costs a warning, not a failure: the entry is created
    // with 0 + 2 = 2, and the next save finds it and makes 4.
    carrier->SaveToInventory(2, "keys");
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "had no \"keys\""));
    EXPECT_EQ(Inventory("keys"), "2");
    carrier->SaveToInventory(2, "keys");
    EXPECT_EQ(Inventory("keys"), "4");
}

TEST_F(Carrier, CarriedItemsFallAsLooseBodies) {
    // The carried entry sits on a holder with the visible object as its child. The holder is what
    // leaves the carrier, while the rigidbody and the box collider go on the child that
    // entry->item points to.
    engine::SceneObject* holder = engine::CreateObject("Item", &carrier->object());
    holder->transform().SetLocalPosition({0, 3, 0});
    engine::SceneObject* visible = engine::CreateObject("Cube", holder);
    auto* entry = holder->AddComponent<PlayerCarryItem>();
    entry->item = visible;
    // The list is filled by hand, so only RigidbodifyAllStacks is exercised here and not the way
    // items get into it.
    carrier->items.emplace_back(entry);

    carrier->RigidbodifyAllStacks();
    EXPECT_EQ(holder->transform().parent(), nullptr);
    auto* body = visible->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FLOAT_EQ(body->drag, 1);
    EXPECT_FLOAT_EQ(body->angularDrag, 1);
    EXPECT_NE(visible->GetComponent<engine::BoxCollider>(), nullptr);
    // Measured after the holder has been detached, so the drop seen 10 frames later comes from the
    // physics alone.
    float height = visible->transform().position().y;
    Step(*world, 10);
    EXPECT_LT(visible->transform().position().y, height) << "it falls";
}
