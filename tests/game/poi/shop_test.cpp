// The first island's shop: opening parks the officer, zooms the camera in and clears the HUD, closing restores
// them exactly; its rows show the owned level and the next price, buy with cash or by video, count the quests'
// Upgrade and Spend (Spend for cash only), save before they rebuild, and stop at "MAX"; a row applies whole
// damage bonuses; a ladder with a gap or too short for the owned level is reported and takes nothing.
#include <gtest/gtest.h>

#include <map>

#include "engine/data/json.h"
#include "engine/world/api.h"
#include "game/poi/poi_support.h"
#include "game/services/services_support.h"
#include "src/game/game_events.h"
#include "src/missions/mission_manager.h"
#include "src/player/camera_follow.h"
#include "src/player/player_damage.h"
#include "src/poi/enter_shop_poi.h"
#include "src/poi/poi_canvas.h"
#include "src/poi/upgrade_item_panel.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"
#include "src/ui/xp_canvas.h"

namespace {

/// A mission manager that keeps the quest progress reported to it.
class PoiQuestRecorder : public MissionManager {
public:
    static void Reflect(engine::ClassBuilder<PoiQuestRecorder>& c) {
        // The name is bound to this class's version on top of MissionManager's own reflection
        // data, so a lookup by name on a PoiQuestRecorder reaches the recording method.
        c.Base<MissionManager>().Method("AddToQuestProgress", &PoiQuestRecorder::AddToQuestProgress);
    }
    // A type not reported before starts at 0, so a test can read a type that got no report and see
    // 0. Amounts add up over the whole test: the Upgrade count goes 1, then 2 across two
    // purchases.
    void AddToQuestProgress(QuestType type, int amount) { progress[type] += amount; }
    std::map<QuestType, int> progress;
};
ENGINE_REGISTER(PoiQuestRecorder, "PoiQuestRecorder");

class PoiShop : public poitest::PoiScene {
protected:
    void SetUp() override {
        // The scene has to be open before the rest: the two managers are created in it and the
        // shop is looked up by its path there.
        Open("HcGame_LVL1");
        quests = engine::CreateObject("Quests")->AddComponent<PoiQuestRecorder>();
        services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        shop = Poi<EnterShopPoi>("/ShopPoi");
    }
    void OpenShop() {
        StandOn(*shop);
        // RunUntil gives -1 on a timeout, so this one check fails both for a shop that never opens
        // within 2.5 s and for one that opens within 1.4 s of stepping on the pad. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_GT(RunUntil([&] { return shop->IsOpen(); }, 2.5), 1.4);
        Run(0.3);
    }
    UpgradeItemPanel& Row(const std::string& item) {
        // Looks the row up afresh on each call, because a rebuild replaces the row objects. A
        // reference kept across a purchase or a call to Own no longer names the row on show.
        for (const engine::Ref<UpgradeItemPanel>& row : shop->upgradeItemPanels)
            if (row && row->ReferenceUpgradeItem.shopItemId == item) return *row;
        // The failure is recorded without ending the test, and the first row stands in so that a
        // reference can still be returned. The list must therefore not be empty.
        ADD_FAILURE() << "no row sells " << item;
        return *shop->upgradeItemPanels.front();
    }
    /// Owns `level` of `item`; the rows are built again.
    void Own(const std::string& item, int level) {
        // The level is written straight into the profile as text, past the purchase code, so no
        // cash moves and no quest counts. Rows already built still show the old level until
        // InitShopView runs.
        PlayerProfile::Instance()->GetAttributesAttributeDataByKey(item)->value = std::to_string(level);
        shop->InitShopView(shop->shopPoiItems);
    }
    UpgradeItem& Catalogue(const std::string& item) {
        for (UpgradeItem& entry : ShopItemDatabase::Instance()->GetItemsByPoiId("Shop")->items)
            if (entry.shopItemId == item) return entry;
        throw std::runtime_error("no such item");
    }
    // An object also counts as hidden when a parent is inactive, or when the reference is empty.
    static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) {
        return c && c->object().activeInHierarchy();
    }
    /// The open shop's view, or the game's, and the parts of the HUD and the POI that go with it.
    void ExpectShopView(bool open) {
        CanvasManager& hud = *CanvasManager::Instance();
        const engine::CanvasGroup& gameView = *hud.View(Hud::kGameView);
        EXPECT_FLOAT_EQ(gameView.alpha(), open ? 0 : 1);
        // Transparency and input are separate settings: a view with alpha 0 could still catch
        // taps, so both are checked.
        EXPECT_EQ(gameView.blocksRaycasts, !open);
        EXPECT_FLOAT_EQ(XPCanvas::Instance()->cg->alpha(), open ? 0 : 1);
        EXPECT_EQ(Shown(hud.openQuestsBtn), !open);
        EXPECT_EQ(Shown(hud.rvButton), !open);
        EXPECT_EQ(Shown(shop->shopCanvas), open);
        EXPECT_EQ(Shown(shop->poiCanvas), !open);
        EXPECT_EQ(Player()->isControllable, !open);
    }
    static std::string SavedAttribute(const std::string& key) {
        // Parses the JSON in the key-value store and not the live PlayerProfile, so a value found
        // here has really been saved. A key missing from the list gives an empty string.
        engine::Value profile;
        EXPECT_TRUE(engine::ParseJson(engine::Store().GetString("playerProfile"), profile));
        for (const engine::Value& a : profile.Get("attributes").Get("values").Items())
            if (a.Get("key").AsString() == key) return a.Get("value").AsString();
        return {};
    }

    PoiQuestRecorder* quests = nullptr;
    ZEB::ServicesManager* services = nullptr;
    EnterShopPoi* shop = nullptr;
};

}  // namespace

TEST_F(PoiShop, OpeningParksThePlayerAndClearsTheHudAndClosingRestoresTheCameraExactly) {
    CameraFollow& rig = *shop->cf;
    // Copies, taken before the shop opens, since opening overwrites both offsets on the rig
    // itself.
    const engine::Vec3 offset = rig.offset, offsetOfTarget = rig.offsetOfTarget;
    ASSERT_EQ(shop->upgradeItemPanels.size(), 3u) << "the rows are built a quarter second after start-up";

    OpenShop();
    EXPECT_EQ(rig.offset, shop->cameraTargetOffset);
    EXPECT_EQ(rig.offsetOfTarget, shop->cameraTargetOffsetOfTarget);
    EXPECT_EQ(rig.target.get(), shop->cameraTargetForThisPoi.get());
    ExpectShopView(true);
    EXPECT_TRUE(playertest::Near(Officer()->transform().position(), shop->transform().position(), 0.05f));
    // A half turn may be reported as 180 or -180; the absolute value accepts both.
    EXPECT_NEAR(std::fabs(Officer()->transform().eulerAngles().y), 180, 0.5);
    ASSERT_EQ(shop->upgradeItemPanels.size(), 3u) << "one row per catalogue item";
    EXPECT_EQ(Row("movementSpeedIncrease").nameText->text, "Speed");

    ASSERT_TRUE(shop->closeShopButton->Click());
    Run(0.3);
    EXPECT_EQ(rig.offset, offset) << "exactly the offsets of before";
    EXPECT_EQ(rig.offsetOfTarget, offsetOfTarget);
    EXPECT_EQ(rig.target.get(), &Officer()->transform());
    ExpectShopView(false);
    EXPECT_TRUE(shop->poiVisuals->isUnlockedParticleSystems[0]->IsPlaying());
    EXPECT_FALSE(shop->poiVisuals->isLockedParticleSystems[0]->IsPlaying()) << "an open shop shows no locked look";

    // Closing leaves the officer on the pad. He has to leave the trigger, with time for physics
    // steps to notice, before standing on it can open the shop a second time.
    StepOff();
    Run(0.2);
    OpenShop();
    engine::Input::Current().QueueKeyDown(engine::Keys::kBack);
    Run(0.4);
    engine::Input::Current().QueueKeyUp(engine::Keys::kBack);
    EXPECT_FALSE(shop->IsOpen()) << "the back key closes the shop";
    ExpectShopView(false);

    shop->ExitShop();  // a shop that is not open: nothing to undo
    Run(0.3);
    EXPECT_EQ(rig.offset, offset);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiShop, ARowOffersTheVideoBelowThePriceAndBuysWithCashAtItAndOnlyCashCountsAsSpend) {
    // One unit of cash is shown as 10, so 45 units read as 450, just short of the 500 price, which
    // takes 50 units.
    GiveCash(45);
    OpenShop();
    Own("movementSpeedIncrease", 2);  // the next level, 3, costs 500
    Run(0.1);
    {
        // The reference lives only in this block because the purchase below rebuilds the rows.
        UpgradeItemPanel& speed = Row("movementSpeedIncrease");
        EXPECT_EQ(speed.levelText->text, "2");
        EXPECT_FLOAT_EQ(speed.slider->value(), 2);
        EXPECT_FLOAT_EQ(speed.slider->maxValue(), 10);
        EXPECT_TRUE(Shown(speed.rvButton)) << "450 shown is short of 500";
        EXPECT_FALSE(Shown(speed.button));
        EXPECT_FALSE(speed.button->interactable);
        EXPECT_FALSE(Shown(speed.costText));
    }
    std::vector<bool> paidCash;
    GameEvents::Get().upgradeBought.Subscribe(quests, [&](const UpgradeItem&, const UpgradeLevel&, bool cash) {
        paidCash.push_back(cash);
    });
    ASSERT_TRUE(Row("movementSpeedIncrease").rvButton->Click());
    EXPECT_EQ(SavedAttribute("movementSpeedIncrease"), "3");
    EXPECT_EQ(Cash(), 45) << "a video level takes nothing";
    EXPECT_FLOAT_EQ(Officer()->movementMultiplier, 1.3f);
    EXPECT_EQ(quests->progress[QuestType::Upgrade], 1);
    EXPECT_EQ(quests->progress[QuestType::Spend], 0);

    // 45 + 5 units is exactly the price, the lowest amount that must bring the cash button back.
    // Setting the level to 2 again offers the same 500 step a second time.
    GiveCash(5);
    Own("movementSpeedIncrease", 2);
    Run(0.1);
    UpgradeItemPanel& speed = Row("movementSpeedIncrease");
    EXPECT_TRUE(Shown(speed.button));
    EXPECT_FALSE(Shown(speed.rvButton));
    EXPECT_EQ(speed.costText->text, "500");
    ASSERT_TRUE(speed.button->Click());
    EXPECT_EQ(Cash(), 0) << "500 shown is 50 units";
    EXPECT_EQ(quests->progress[QuestType::Upgrade], 2);
    // Spend is counted in shown money, not in units, and the video purchase above added nothing to
    // it.
    EXPECT_EQ(quests->progress[QuestType::Spend], 500);
    EXPECT_EQ(paidCash, (std::vector<bool>{false, true}));
    std::vector<std::string> sent = servicestest::Describe(services->journal().Since(0));
    EXPECT_NE(std::find(sent.begin(), sent.end(), "analytics resource Sink Cash 500 Shop HumanoidUpgrade"), sent.end());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiShop, APurchaseIsSavedBeforeTheRowsRebuildAndARowAppliesWholeDamageBonuses) {
    // A fractional bonus makes the whole-number rule visible: the row must apply 2, not 2.5.
    Catalogue("damage").LevelEntry(1)->value = 2.5f;
    GiveCash(15);
    OpenShop();
    // Read once the shop is open, so that the difference at the end holds only the fills caused by
    // the purchase.
    const float spentBefore = std::stof(PlayerProfile::Instance()->GetAttributesAttributeDataByKey("stat_totalSpend")->value);
    UpgradeItemPanel* bought = &Row("damage");
    std::string savedAtAnnouncement;
    // Starts as true so that the check below fails if the event never fires; the empty string
    // above serves the same end.
    bool rowsRebuiltYet = true;
    GameEvents::Get().upgradeBought.Subscribe(quests, [&](const UpgradeItem&, const UpgradeLevel&, bool) {
        savedAtAnnouncement = SavedAttribute("damage");
        rowsRebuiltYet = &Row("damage") != bought;
    });
    ASSERT_TRUE(bought->button->Click());
    EXPECT_EQ(savedAtAnnouncement, "1");
    EXPECT_FALSE(rowsRebuiltYet);
    // The old pointer is only compared as an address here and must not be followed, since its row
    // has been replaced.
    EXPECT_NE(&Row("damage"), bought) << "the shop rebuilt its rows after the announcement";
    EXPECT_FLOAT_EQ(Officer()->playerDamage->damageBonusFromShop, 2) << "2.5 applied through the row is 2";
    // Every fill counts the next level's price: the bought row's refill and the three rebuilt rows.
    const float spent = std::stof(PlayerProfile::Instance()->GetAttributesAttributeDataByKey("stat_totalSpend")->value);
    // After the purchase the damage row's next step is level 2 at 400. Its own refill adds 400,
    // then the three rebuilt rows add 100 + 400 + 100, which makes 1000.
    EXPECT_FLOAT_EQ(spent - spentBefore, 400 + 100 + 400 + 100);
}

TEST_F(PoiShop, TheLastLevelShowsMaxWithAFullSliderAndNoButtonsAndItsStatStillApplies) {
    // 220 units are exactly the 2200 shown for the step from level 4 to 5, so the purse ends at 0.
    GiveCash(220);
    Own("damage", 4);
    OpenShop();
    ASSERT_TRUE(Row("damage").button->Click());
    Run(0.1);
    UpgradeItemPanel& damage = Row("damage");
    EXPECT_EQ(damage.levelText->text, "MAX");
    EXPECT_FLOAT_EQ(damage.slider->value(), 10);
    EXPECT_FALSE(Shown(damage.button));
    EXPECT_FALSE(Shown(damage.rvButton));
    EXPECT_FALSE(Shown(damage.levelLabelText));
    EXPECT_FLOAT_EQ(Officer()->playerDamage->damageBonusFromShop, 6);
    EXPECT_EQ(Cash(), 0);
}

TEST_F(PoiShop, ALadderWithAGapStopsAtTheGapAndALadderTooShortForTheLevelTakesNoCash) {
    std::vector<UpgradeLevel>& speed = Catalogue("movementSpeedIncrease").upgradeLevels;
    // The ladder starts at level 0, so index 3 is level 3. Level 4 is still there, but with level
    // 2 owned the row looks for 3, does not find it and shows the end of the ladder.
    speed.erase(speed.begin() + 3);  // no level 3
    Own("movementSpeedIncrease", 2);
    EXPECT_EQ(Row("movementSpeedIncrease").levelText->text, "MAX");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has no level 3 in its ladder"), 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Shop row /ShopCanvas/Panel/Rows/movementSpeedIncrease"));

    std::vector<UpgradeLevel>& damage = Catalogue("damage").upgradeLevels;
    // The braced list copies both entries before the assignment replaces the old contents, so
    // reading front and back from the same vector works.
    damage = {damage.front(), damage.back()};  // levels 0 and 5 only
    // More than the 220 units the step to level 5 costs, so a refusal cannot come from a lack of
    // cash. Level 5 exists and the row offers its button, yet two entries are too few for an owned
    // level of 4.
    GiveCash(300);
    Own("damage", 4);
    OpenShop();
    ASSERT_TRUE(Row("damage").button->Click());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "OOF"));
    EXPECT_EQ(Cash(), 300) << "nothing bought, nothing taken";
    EXPECT_EQ(SavedAttribute("damage"), "4");
}
