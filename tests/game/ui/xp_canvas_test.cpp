// The experience bar and the level-up reward on the first island: the bar's reading, the pending reward a
// level-up leaves (kept across a restart), the panel over the paused game and what its two buttons pay,
// rewards offered one after the other, rewards that must never be offered, and a video that cannot be shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/temp_dir.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "game/services/services_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/ui/canvas_manager.h"
#include "src/ui/xp_canvas.h"

using gametest::At;
using gametest::Step;

namespace {

// Gives the attribute key a level's reward is filed under, so RewardKey(2) is
// "level_up_reward_2_collected". The tests below read its value as "0" while the reward waits and
// "1" once it has been paid.
std::string RewardKey(int level) { return "level_up_reward_" + std::to_string(level) + "_collected"; }

// There is no SetUp: each test calls Open itself, so it can leave the services out or open a
// second world over the same save folder. Members go in reverse order of declaration, so the world
// is destroyed before the log capture and the save folder.
class LevelUp : public ::testing::Test {
protected:
    /// The first island, with a services manager unless `withServices` is false.
    void Open(bool withServices = true) {
        // The same folder is passed each time, so a second Open reads what the first world saved.
        world = gametest::MakeWorld(saves.Path().string());
        if (withServices) services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        world->scenes().LoadScene("HcGame_LVL1");
        Step(*world, 20);
        // The canvas belongs to the scene just loaded, so the pointer is fetched anew on each
        // Open; the one from an earlier world is dead.
        xp = XPCanvas::Instance();
        ASSERT_NE(xp, nullptr);
    }
    static PlayerProfile& Profile() { return *PlayerProfile::Instance(); }
    /// Experience up to the next level; the level-up lock is released first.
    void ReachNextLevel() {
        // Adds exactly what is missing, which puts the experience on maxExp and not above it:
        // reaching the maximum is enough for the next level.
        Profile().ReEnableLevelUp();
        Profile().AddExp(Profile().currentLevel->maxExp - Profile().player.playerExp);
        Step(*world, 2);
    }
    static bool ButtonShown() { return CanvasManager::Instance()->openLevelUpUiButton->object().activeSelf(); }
    // A reward never recorded reads "(none)", which keeps it apart from "0", a reward that waits.
    static std::string Pending(int level) {
        AttributeData* ad = Profile().GetAttributesAttributeDataByKey(RewardKey(level));
        return ad ? ad->value : "(none)";
    }
    // Counts carried units, and the panel shows ten for each: 10 units here are "100" on the
    // label.
    static int Cash() { return OwnedAmount(CarryableType::Cash); }
    /// Opens the panel and lets it fade in far enough to take taps.
    void OpenPanel() {
        xp->LevelUpPanel();
        Step(*world, 3);
    }
    static std::string Text(const engine::Ref<engine::Label>& label) { return label ? label->text : "(no label)"; }
    // Describes what was journalled after `mark`. It needs the services manager, so it must not be
    // called after Open(false).
    std::vector<std::string> Sent(uint64_t mark) { return servicestest::Describe(services->journal().Since(mark)); }

    TempDir saves;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    // Not owned: it lives in the world, and stays null after Open(false).
    ZEB::ServicesManager* services = nullptr;
    XPCanvas* xp = nullptr;
};

}  // namespace

TEST_F(LevelUp, TheBarReadsTheExperienceWithinTheLevel) {
    Open();
    EXPECT_EQ(Text(xp->expText), "0/60") << "a fresh save";
    EXPECT_EQ(Text(xp->levelText), "1");
    EXPECT_FALSE(ButtonShown()) << "nothing waits on a fresh save";

    // A reference to the live level, so the limits written here are what RefreshXp reads. The text
    // counts from the level's start, 150 - 100 = 50 of 300 - 100 = 200, while the slider keeps the
    // absolute 100, 300 and 150.
    PlayerLevel& row = *Profile().currentLevel;
    row.minExp = 100;
    row.maxExp = 300;
    Profile().player.playerExp = 150;
    xp->RefreshXp();
    Step(*world, 16);  // the slider is tweened over 0.5 s
    EXPECT_EQ(Text(xp->expText), "50/200");
    EXPECT_FLOAT_EQ(xp->xpSlider->minValue(), 100);
    EXPECT_FLOAT_EQ(xp->xpSlider->maxValue(), 300);
    EXPECT_FLOAT_EQ(xp->xpSlider->value(), 150);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LevelUp, AReachedLevelLeavesAPendingRewardThatSurvivesARestart) {
    Open();
    ReachNextLevel();
    EXPECT_EQ(Profile().player.playerLevel, 2);
    EXPECT_EQ(Pending(2), "0");
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(CanvasManager::Instance()->notificationLevelUpButton->activeSelf()) << "the alert";
    PlayerCanvas& badge = *ZEBGameManager::Instance()->pcBase->playerCanvas;
    EXPECT_FLOAT_EQ(badge.levelUpCg->alpha(), 1) << "the level-up badge rises over the officer";
    EXPECT_EQ(Text(xp->levelText), "2");

    // The first world has to go before Open: the assignment there builds the new world first, and
    // two would share the save folder for a moment.
    world.reset();
    Open();
    EXPECT_EQ(Pending(2), "0");
    EXPECT_TRUE(ButtonShown()) << "the alert is raised again at every scene start";
    ASSERT_TRUE(xp->adLevelUp.has_value());
    EXPECT_EQ(xp->adLevelUp->key, RewardKey(2));
}

TEST_F(LevelUp, ThePanelPausesTheGameComparesTheLevelsAndPaysTripleForTheVideo) {
    Open();
    ReachNextLevel();
    // Read after the level-up, so the difference below is the panel's payment alone.
    const int cash = Cash();
    ASSERT_TRUE(At<engine::Button>("/HUD/Views/GameView/LevelUpButton")->Click());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the game waits";
    Step(*world, 20);  // the fade runs on unscaled time
    EXPECT_FLOAT_EQ(xp->levelUpCanvasGroup->alpha(), 1);
    EXPECT_TRUE(xp->levelUpCanvasGroup->blocksRaycasts);
    // The new level's figures, then the previous level's, each joined into one string so that a
    // failure shows all three values together.
    EXPECT_EQ(Text(xp->levelValueText) + " " + Text(xp->healthValueText) + " " + Text(xp->powerValueText), "2 120 13");
    EXPECT_EQ(Text(xp->previousLevelValueText) + " " + Text(xp->previousHealthValueText) + " " +
                  Text(xp->previousPowerValueText),
              "1 100 10");
    EXPECT_EQ(Text(xp->coinsAmountText), "100") << "level 1's reward of 10 units as shown";
    EXPECT_EQ(Text(xp->coinsAmountRVText), "300");

    // Marked right before the click, so the list holds only what the click sent.
    uint64_t mark = services->journal().Mark();
    ASSERT_TRUE(xp->rvLevelUpButton->Click());
    // 10 units times three are 30 carried units, which the journal reports as the shown amount,
    // 300.
    EXPECT_EQ(Cash(), cash + 30) << "three times the reward";
    EXPECT_EQ(Sent(mark), (std::vector<std::string>{"analytics resource Source Cash 300 RV LevelUp",
                                                    "attribution event LevelUp COMPLETED"}));
    // No frame has run since the click: time, the stored value and the button all change within
    // it.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(Pending(2), "1");
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(xp->levelUpHappened);
    Step(*world, 20);
    EXPECT_FLOAT_EQ(xp->levelUpCanvasGroup->alpha(), 0);
    EXPECT_FALSE(ButtonShown()) << "nothing else waits";

    xp->LevelUpPanel();  // opened again with nothing on offer: it pays nothing
    // The handler is called directly because no frame has run since the panel was opened, so it
    // has not faded in far enough for a tap.
    xp->OnCloseLevelUpPanelButtonClicked();
    EXPECT_EQ(Cash(), cash + 30);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LevelUp, TwoWaitingRewardsAreOfferedInTurnEachWithThePreviousLevelsCoins) {
    Open();
    ReachNextLevel();
    Step(*world, 95);  // past the 3 s lock
    ReachNextLevel();
    ASSERT_EQ(Profile().player.playerLevel, 3);
    const int cash = Cash();
    OpenPanel();
    EXPECT_EQ(xp->adLevelUp->key, RewardKey(2)) << "the first waiting reward first";
    EXPECT_EQ(Text(xp->coinsAmountText), "100");
    uint64_t mark = services->journal().Mark();
    ASSERT_TRUE(xp->closeButton->Click());
    // Level 1's 10 units are paid here and level 2's 15 further down, which makes the 25 at the
    // end.
    EXPECT_EQ(Cash(), cash + 10);
    EXPECT_EQ(Sent(mark), (std::vector<std::string>{"analytics resource Source Cash 100 Looting LevelUp",
                                                    "attribution event LevelUp COMPLETED"}));
    // The offer is emptied at once and the next is found only in a later frame, so between two
    // rewards there is none.
    EXPECT_FALSE(xp->adLevelUp.has_value());
    Step(*world, 1);
    ASSERT_TRUE(xp->adLevelUp.has_value()) << "the next one 0.02 s later";
    EXPECT_EQ(xp->adLevelUp->key, RewardKey(3));
    EXPECT_TRUE(ButtonShown());
    OpenPanel();
    EXPECT_EQ(Text(xp->coinsAmountText), "150") << "level 2 pays 15 units";
    ASSERT_TRUE(xp->closeButton->Click());
    EXPECT_EQ(Cash(), cash + 25);
    // Two values of "1" joined as text, not the number eleven.
    EXPECT_EQ(Pending(2) + Pending(3), "11");
}

TEST_F(LevelUp, OnlyAWaitingRewardOfLevelsZeroToNineteenIsOfferedAndNothingElseIsCollected) {
    Open();
    struct Case {
        const char* key;
        const char* value;
    };
    // Each row fails for one reason: an unreadable value, a reward already collected, a level past
    // 19, a level that is no number, and a key with something before the prefix.
    const Case never[] = {{"level_up_reward_4_collected", "garbage"}, {"level_up_reward_5_collected", "1"},
                          {"level_up_reward_20_collected", "0"}, {"level_up_reward_x_collected", "0"},
                          {"my_level_up_reward_6_collected", "0"}};
    for (const Case& c : never) Profile().UpdatePlayerAttributes({c.key, c.value, std::nullopt}, false);
    xp->CheckForLevelUps();
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(xp->adLevelUp.has_value());
    const int cash = Cash();
    OpenPanel();
    ASSERT_TRUE(xp->closeButton->Click());
    EXPECT_EQ(Cash(), cash);
    // Closing the panel with nothing on offer must also leave every refused attribute as it was.
    for (const Case& c : never) EXPECT_EQ(Profile().GetAttributesAttributeDataByKey(c.key)->value, c.value) << c.key;

    Profile().UpdatePlayerAttributes({"level_up_reward_0_collected", "0", std::nullopt}, false);
    xp->CheckForLevelUps();
    EXPECT_TRUE(ButtonShown()) << "level 0's reward is offered";
}

TEST_F(LevelUp, AVideoThatCannotBeShownGrantsNothingAndSaysSo) {
    // Without a services manager there is nothing to show a video. `services` stays null, so this
    // test reads the log and not the journal.
    Open(false);
    ReachNextLevel();
    const int cash = Cash();
    OpenPanel();
    ASSERT_TRUE(xp->rvLevelUpButton->Click());
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no rewarded video for RV_LevelUp"));
    EXPECT_EQ(Cash(), cash);
    EXPECT_EQ(Pending(2), "0") << "still waiting";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the panel stays open";
    ASSERT_TRUE(xp->closeButton->Click());
    EXPECT_EQ(Cash(), cash + 10) << "taking it as it is still works";
}

TEST_F(LevelUp, ALevelUpTheLockRefusedCelebratesNothing) {
    Open();
    ReachNextLevel();
    PlayerCanvas& badge = *ZEBGameManager::Instance()->pcBase->playerCanvas;
    // Long enough for the first level-up's badge to fade, or a second celebration could not be
    // told from the first, yet still inside the lock, which takes 95 frames to pass in the test of
    // two rewards.
    Step(*world, 60);
    ASSERT_FLOAT_EQ(badge.levelUpCg->alpha(), 0);
    // AddExp is called directly because ReachNextLevel would release the lock first.
    Profile().AddExp(Profile().currentLevel->maxExp - Profile().player.playerExp);  // within the 3 s lock
    Step(*world, 2);
    EXPECT_EQ(Profile().player.playerLevel, 2);
    EXPECT_FLOAT_EQ(badge.levelUpCg->alpha(), 0);
}

TEST_F(LevelUp, TenCoinsFlyFromTheBarToTheCashCounterAndGo) {
    Open();
    // The coins are added as children of this transform, so its child count tells how many are in
    // flight.
    engine::Transform& bar = xp->cg->transform();
    const int before = bar.childCount();
    xp->FlyingCoins(500);
    ASSERT_EQ(bar.childCount(), before + XPCanvas::kFlyingCoins) << "ten, whatever the amount";
    engine::Vec3 counter = engine::FindObject("CurrencyImage")->transform().position();
    Step(*world, 27);  // the last one starts after 0.27 s and lands within 0.6 s more
    // The child count is read again, as coins that landed earlier may already be gone. The last
    // child is the last coin to start, so it shows the longest flight.
    engine::Transform* last = bar.GetChild(bar.childCount() - 1);
    EXPECT_LT((last->position() - counter).Magnitude(), 1);
    Step(*world, 8);
    EXPECT_EQ(bar.childCount(), before) << "each shrinks away once it lands";
}
