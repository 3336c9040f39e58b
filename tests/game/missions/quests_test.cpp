// The quests on the first island: the slots drawn from the pool by the level rule, progress from what the game
// announces, the claim and the refill of its slot, the window over the paused game, and the saved list across
// restarts (also a save that does not parse and a claim a restart cut short).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/anim/animator.h"
#include "engine/data/key_value_store.h"
#include "engine/time/time.h"
#include "engine/world/api.h"
#include "game/missions/missions_support.h"
#include "src/game/game_events.h"
#include "src/missions/quest_button.h"
#include "src/missions/quest_pool.h"
#include "src/npc/npc.h"
#include "src/player/player_carry_multiple.h"
#include "src/poi/shop_item_database.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"
#include "src/ui/hud_keys.h"

namespace {

using missionstest::Completed;
using missionstest::Quest;

// Checks the quest list of a loaded island from the first draw to the refill of a claimed slot.
// SetUp calls Start(), and several tests call it a second time as a restart over the same store.
// Most tests put a known list in place with Hold(), feed it through GameEvents or
// AddToQuestProgress, and read the result from activeQuests, the window's rows, the profile or the
// text saved under "missionData". Row i stands for slot i, so the order of the list matters
// throughout. Run() lets frames pass, also while the quest window holds the time scale at 0.
class Quests : public missionstest::IslandTest {
protected:
    void SetUp() override { Start(); }
    static QuestButton& Button() { return *Missions().questButton; }
    // Both the badge and the animator flag have to be on, so a failed EXPECT_TRUE can mean either
    // one, and an EXPECT_FALSE already holds when one of them is off.
    static bool AlertShown() {
        return Button().newCompletedNotif->activeSelf() && Button().myAnimator->GetBool(QuestButton::kAlertParameter);
    }
    static NPC& Thug() { return *gametest::At<NPC>("/Thug_1/Criminal"); }
    // A missing key reads as empty text, so a search for an id in it fails the expectation instead
    // of needing a check of its own.
    static std::string Saved(const std::string& key) { return engine::Store().GetString(key, ""); }
};

// Four kinds, two quests each: a refill after a claim has exactly one kind left to draw from.
const std::vector<GameQuestData> kFourKinds = {
    Quest("hit_a", QuestType::Hit, 5),    Quest("hit_b", QuestType::Hit, 6),  Quest("dmg_a", QuestType::Damage, 50),
    Quest("dmg_b", QuestType::Damage, 60), Quest("kill_a", QuestType::Kill, 3), Quest("kill_b", QuestType::Kill, 4),
    Quest("trv_a", QuestType::Travel, 40), Quest("trv_b", QuestType::Travel, 80)};

}  // namespace

TEST_F(Quests, AFreshSaveDrawsThreeQuestsOfThreeKindsThatTheFirstLevelAllows) {
    ASSERT_EQ(Missions().activeQuests.size(), 3u);
    std::set<QuestType> kinds;
    for (size_t i = 0; i < 3; ++i) {
        const GameQuestData& q = Missions().activeQuests[i];
        // The first level is 1 and quests come one level early there, so the highest level a drawn
        // quest may ask for is 1 + 1 = 2.
        EXPECT_LE(q.ReqLevel, 2) << q.Id;
        EXPECT_EQ(q.Progress, 0);
        EXPECT_EQ(Row(i).questData.Id, q.Id) << "row " << i << " shows slot " << i;
        kinds.insert(q.Type);
    }
    // Three inserts leave three entries only if no kind was drawn twice.
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "No active quests found. Creating some..."));
    // The id of the last slot is searched for, so a save written before the draw was finished
    // would not pass.
    EXPECT_NE(Saved("missionData").find(Missions().activeQuests[2].Id), std::string::npos) << "saved";
}

TEST_F(Quests, UpToLevelFifteenAQuestComesOneLevelEarlyFromSixteenOnAtItsLevel) {
    // Each quest has a kind of its own, so the rule of different kinds never limits this draw and
    // the level alone decides what can come.
    std::vector<GameQuestData> pool = {Quest("a16", QuestType::Hit, 1, 10, QuestRewardType::Cash, 16),
                                       Quest("b16", QuestType::Damage, 1, 10, QuestRewardType::Cash, 16),
                                       Quest("c16", QuestType::Kill, 1, 10, QuestRewardType::Cash, 16),
                                       Quest("d17", QuestType::Travel, 1, 10, QuestRewardType::Cash, 17),
                                       Quest("e17", QuestType::Spend, 1, 10, QuestRewardType::Cash, 17),
                                       Quest("f17", QuestType::Upgrade, 1, 10, QuestRewardType::Cash, 17)};
    struct Case {
        int level;
        std::set<std::string> drawable;
    };
    // At level 14 the early level reaches only 15, so nothing is drawn and the expected size is
    // min(3, 0) = 0. At 16 the head start is gone: the three quests for 16 fill the slots and
    // those for 17 stay out.
    for (const Case& c : {Case{14, {}}, Case{15, {"a16", "b16", "c16", "d17", "e17", "f17"}},
                          Case{16, {"a16", "b16", "c16"}}, Case{17, {"a16", "b16", "c16", "d17", "e17", "f17"}}}) {
        SCOPED_TRACE(c.level);
        // The level goes into the profile before Redraw, because the draw picks by it.
        PlayerProfile::Instance()->player.playerLevel = c.level;
        Redraw(pool);
        // The template argument is needed: the literal 3 is an int and size() is not, so std::min
        // could not deduce one type.
        EXPECT_EQ(Missions().activeQuests.size(), std::min<size_t>(3, c.drawable.size()));
        // The draw is random, so each drawn id is looked up in the allowed set; which of them came
        // is left open.
        for (const GameQuestData& q : Missions().activeQuests) EXPECT_TRUE(c.drawable.count(q.Id)) << q.Id;
    }
}

TEST_F(Quests, WhatTheGameAnnouncesAdvancesTheQuestOfItsKindUpToTheTarget) {
    Hold({Quest("kill", QuestType::Kill, 10), Quest("hit", QuestType::Hit, 50), Quest("dmg", QuestType::Damage, 500)});
    // One short of the target, so the single kill below completes the quest.
    Missions().activeQuests[0].Progress = 9;
    // The alert must be off beforehand, or the check after the kill would not show that the kill
    // raised it.
    ASSERT_FALSE(AlertShown());
    GameEvents& events = GameEvents::Get();
    // One hit feeds two quests: the hit quest gains 1 and the damage quest gains 7, the whole part
    // of 7.9.
    events.npcHit.Invoke(Thug(), 7.9f);
    events.npcKilled.Invoke(Thug());
    EXPECT_EQ(Missions().activeQuests[0].Progress, 10);
    EXPECT_TRUE(Missions().activeQuests[0].isCompleted);
    EXPECT_TRUE(AlertShown()) << "the quest button's alert";
    EXPECT_EQ(Missions().activeQuests[1].Progress, 1) << "one hit";
    EXPECT_EQ(Missions().activeQuests[2].Progress, 7) << "7.9 damage, truncated";
    // A kill beyond the target must leave 10 of 10 as it is.
    events.npcKilled.Invoke(Thug());
    EXPECT_EQ(Missions().activeQuests[0].Progress, 10) << "no further than the target";
    // The search text spans three neighbouring fields, so it also depends on their order in the
    // saved record. A new field between Id and isCompleted would break it.
    EXPECT_NE(Saved("missionData").find(R"("Id":"kill","Desc":"Quest kill","isCompleted":true)"), std::string::npos);

    // The kinds the shop and the bosses feed, and travel.
    Hold({Quest("upg", QuestType::Upgrade, 5), Quest("spend", QuestType::Spend, 1000), Quest("boss", QuestType::Boss, 2)});
    UpgradeItem item;
    UpgradeLevel level;
    level.cost = 150;
    // The last argument tells whether the upgrade was paid in cash. Both purchases count for the
    // upgrade quest, giving 2, but only the first adds its cost of 150 to the spend quest.
    events.upgradeBought.Invoke(item, level, true);
    events.upgradeBought.Invoke(item, level, false);
    // The flag is set before the kill is announced, since it is what makes this kill count for the
    // boss quest.
    Thug().Boss = true;
    events.npcKilled.Invoke(Thug());
    EXPECT_EQ(Missions().activeQuests[0].Progress, 2) << "each purchase";
    EXPECT_EQ(Missions().activeQuests[1].Progress, 150) << "only what was paid in cash";
    EXPECT_EQ(Missions().activeQuests[2].Progress, 1) << "a boss kill";
    Hold({Quest("trv", QuestType::Travel, 100)});
    events.playerTravelled.Invoke(PlayerControllerType::Human, 12);
    // The 30 travelled by boat are left out, so the quest stays at 12 and does not reach 42.
    events.playerTravelled.Invoke(PlayerControllerType::Boat, 30);
    EXPECT_EQ(Missions().activeQuests[0].Progress, 12) << "on foot only";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Quests, AClaimPaysTheRewardOnceDoubledThroughTheVideo) {
    // The doubled claim goes through a video, so the services are put into the scene before any
    // row is clicked.
    engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
    struct Case {
        const char* name;
        QuestRewardType type;
        float reward;
        bool video;
        // Cash is counted in carried units of 10: a reward of 250 gives 25 units and the doubled
        // 500 gives 50. Experience drops its fraction, so 37.9 pays 37.
        int cashUnits, experience;
    };
    for (const Case& c : {Case{"cash", QuestRewardType::Cash, 250, false, 25, 0},
                          Case{"cash doubled", QuestRewardType::Cash, 250, true, 50, 0},
                          Case{"experience", QuestRewardType::Xp, 37.9f, false, 0, 37}}) {
        SCOPED_TRACE(c.name);
        // Kill, Hit and Damage are taken, so with this pool the slot refills with a Travel quest
        // and no second completed quest appears.
        Hold({Completed(Quest("done", QuestType::Kill, 5, c.reward, c.type)), Quest("hit", QuestType::Hit, 9), Quest("dmg", QuestType::Damage, 90)}, kFourKinds);
        Missions().ShowQuestWindow();
        Run(0.3);
        PlayerProfile& profile = *PlayerProfile::Instance();
        // The profile carries over from case to case, so payouts are measured as differences from
        // these values.
        const int cash = OwnedAmount(CarryableType::Cash), xp = profile.player.playerExp;
        // A copy of the text, because the stored value is expected to change with the claim.
        const std::string quests = profile.GetAttributesAttributeDataByKey("stat_questCompleted")->value;
        EXPECT_EQ(Row(0).rewardLabel->text, c.type == QuestRewardType::Cash ? "x250" : "x37");
        ASSERT_TRUE((c.video ? Row(0).claim2x : Row(0).claimRegular)->Click());
        EXPECT_EQ(OwnedAmount(CarryableType::Cash) - cash, c.cashUnits);
        EXPECT_EQ(profile.player.playerExp - xp, c.experience);
        EXPECT_EQ(profile.GetAttributesAttributeDataByKey("stat_questCompleted")->value, std::to_string(std::stoi(quests) + 1));
        // Both buttons have to refuse after either claim, otherwise a reward could be taken once
        // plain and once doubled.
        EXPECT_FALSE(Row(0).claimRegular->Click()) << "paid once";
        EXPECT_FALSE(Row(0).claim2x->Click());
        // Time for the row to play out and refill; the window does not close by its button before
        // that, and the next case needs a settled list.
        Run(2);
        Window().Close();
        Run(1);
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Quests, AClaimedSlotRefillsWithAKindNeitherActiveNorTheClaimedOne) {
    // With Hit just claimed and Damage and Kill still active, Travel is the only kind left of the
    // four. Either Travel quest may come, so the kind is checked below and not the id.
    Hold({Completed(Quest("hit_a", QuestType::Hit, 5)), Quest("dmg_a", QuestType::Damage, 50),
          Quest("kill_a", QuestType::Kill, 3)},
         kFourKinds);
    Missions().ShowQuestWindow();
    Run(0.3);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the window pauses the game";
    ASSERT_TRUE(Row(0).claimRegular->Click());
    // The row is emptied by the click itself, well before the new quest arrives.
    EXPECT_TRUE(Row(0).questData.IsEmptySlot());
    EXPECT_TRUE(Row(0).confetti->activeSelf());
    Run(0.3);
    EXPECT_FALSE(Window().closeBtn->Click()) << "the window stays while the row plays out";
    // The time scale is still 0 here, so the row's animation and the refill must run on unscaled
    // time or this wait would change nothing.
    Run(1.5);  // real time: the row out, the refill, the row back
    EXPECT_EQ(Missions().activeQuests[0].Type, QuestType::Travel);
    EXPECT_EQ(Row(0).questData.Id, Missions().activeQuests[0].Id);
    EXPECT_EQ(Missions().activeQuests[0].Progress, 0);
    // The new quest takes the claimed slot in place; the other two keep their positions.
    EXPECT_EQ(Kinds(), (std::vector<QuestType>{QuestType::Travel, QuestType::Damage, QuestType::Kill}));
    Run(0.5);
    EXPECT_FLOAT_EQ(Row(0).cg->alpha(), 1) << "the row is back";
    EXPECT_FALSE(Row(0).confetti->activeSelf());
    ASSERT_TRUE(Window().closeBtn->Click());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "the scene's normal time scale";
    Run(0.6);
    EXPECT_FALSE(Window().object().activeSelf());
    // The claimed quest was the only completed one, so nothing is left to raise the alert.
    EXPECT_FALSE(AlertShown());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Quests, TheHudButtonOpensTheWindowAndTheBackKeyClosesIt) {
    gametest::At<engine::Button>("/HUD/Views/GameView/QuestsButton")->Click();
    Run(0.5);
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_FLOAT_EQ(Window().canvasGroup->alpha(), 1);
    EXPECT_EQ(Row(0).titleDescLabel->text, Missions().activeQuests[0].Desc);
    EXPECT_EQ(Row(1).questProgValueLabel->text, "0 / " + std::to_string(Missions().activeQuests[1].Target));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    HudKeys& keys = *gametest::At<HudKeys>("/HUD");
    // The window already pauses the game, so the pause key must not put a second view over it.
    keys.TogglePause();
    EXPECT_FALSE(keys.pauseView->IsShown()) << "no pause view under the quest window";
    keys.Back();
    // Closing counts at once and gives time back, while the object stays active until its fade has
    // ended, hence the later wait.
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    Run(0.6);
    EXPECT_FALSE(Window().object().activeSelf());
    EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "ShowQuestWindow"));
}

TEST_F(Quests, QuestsAndTheirProgressSurviveARestartAndACompletedOneRaisesTheAlertAgain) {
    Hold({Quest("kill_a", QuestType::Kill, 3), Quest("hit_a", QuestType::Hit, 5), Quest("dmg_a", QuestType::Damage, 50)});
    // This reaches 3 of 3 and completes the quest, while the next call leaves its quest at 2 of 5,
    // so both a finished and an open quest go through the save.
    Missions().AddToQuestProgress(QuestType::Kill, 3);
    Missions().AddToQuestProgress(QuestType::Hit, 2);
    // The restart: from here the list can come only from the store.
    Start();
    std::vector<std::string> ids;
    for (const GameQuestData& q : Missions().activeQuests) ids.push_back(q.Id);
    // The order is compared too, as the rows are bound to the slots by index.
    EXPECT_EQ(ids, (std::vector<std::string>{"kill_a", "hit_a", "dmg_a"}));
    EXPECT_TRUE(Missions().activeQuests[0].isCompleted);
    EXPECT_EQ(Missions().activeQuests[1].Progress, 2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Active quests found. Loading..."));
    EXPECT_TRUE(AlertShown());
    Missions().ShowQuestWindow();
    Run(0.3);
    EXPECT_TRUE(Row(0).claimRegular->IsClickable()) << "the completed quest can be claimed";
}

TEST_F(Quests, AClaimThatARestartCutShortIsNotPaidAgainAndItsSlotIsRefilled) {
    Hold({Completed(Quest("hit_a", QuestType::Hit, 5)), Quest("dmg_a", QuestType::Damage, 50),
          Quest("kill_a", QuestType::Kill, 3)},
         kFourKinds);
    Missions().ShowQuestWindow();
    Run(0.3);
    ASSERT_TRUE(Row(0).claimRegular->Click());
    // The claim is already saved at this point but the refill has not happened, so loading has to
    // notice the claimed slot and fill it.
    Start();  // before the row played out
    ASSERT_EQ(Missions().activeQuests.size(), 3u);
    EXPECT_FALSE(Missions().activeQuests[0].isClaimed) << "slot 0 has its next quest";
    // The refill after a restart still leaves out the kind that was just claimed.
    EXPECT_NE(Missions().activeQuests[0].Type, QuestType::Hit);
    EXPECT_FALSE(Missions().activeQuests[0].isCompleted);
    EXPECT_FALSE(AlertShown());
}

TEST_F(Quests, ASavedListThatDoesNotParseIsKeptAsideAndAFreshSetIsDrawn) {
    // JSON that breaks off inside the first record, so no quest can be read from it.
    engine::Store().SetString("missionData", "[{\"Id\": ");
    Start();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Store key \"missionData\" does not hold a valid record"));
    std::vector<std::string> keys = engine::Store().Keys();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const std::string& k) {
        // rfind with position 0 tests for a prefix; what follows the prefix in the key is left
        // open.
        return k.rfind("missionData.corrupt-", 0) == 0 && engine::Store().GetString(k, "") == "[{\"Id\": ";
    })) << "the unreadable text is kept";
    EXPECT_EQ(Missions().activeQuests.size(), 3u);
    // The fresh list has replaced the broken text under the usual key.
    EXPECT_NE(Saved("missionData").find(Missions().activeQuests[0].Id), std::string::npos);
}

TEST_F(Quests, QuestsAreFoundByIdByTheirTargetInTheActiveAreaAndByAttribute) {
    GameQuestData boss = Quest("boss", QuestType::Boss, 2), elsewhere = Quest("far", QuestType::Boss, 2);
    // Two boss quests that differ in target and area, so the area alone decides which of them
    // progresses on this island.
    boss.NpcId = "bossArea1";
    boss.TargetArea = Area::Area1;
    elsewhere.NpcId = "bossArea2";
    elsewhere.TargetArea = Area::Area2;
    GameQuestData trained = Quest("trained", QuestType::Upgrade, 3);
    trained.AttributeId = "damage";
    Hold({boss, elsewhere, trained});
    // Addresses are compared: the lookups hand out the entries of activeQuests themselves, not
    // copies.
    EXPECT_EQ(Missions().GetGameQuestById("far"), &Missions().activeQuests[1]);
    EXPECT_EQ(Missions().GetGameQuestByNpcTarget("bossArea1"), &Missions().activeQuests[0]);
    EXPECT_EQ(Missions().GetGameQuestByAttribute("damage"), &Missions().activeQuests[2]);
    EXPECT_EQ(Missions().GetGameQuestByType(QuestType::Kill), nullptr);

    Missions().AddToQuestProgress(std::string("bossArea1"), 1, QuestType::Boss);
    // With the kind given as Boss, the target's area must be the active one, so the quest for
    // Area2 stays at 0.
    Missions().AddToQuestProgress(std::string("bossArea2"), 1, QuestType::Boss);
    EXPECT_EQ(Missions().activeQuests[0].Progress, 1) << "a boss of the island";
    EXPECT_EQ(Missions().activeQuests[1].Progress, 0) << "not on this island";
    // The kind Any matches by target without the area condition, which takes the same quest from 0
    // to 1.
    Missions().AddToQuestProgress(std::string("bossArea2"), 1, QuestType::Any);
    EXPECT_EQ(Missions().activeQuests[1].Progress, 1) << "by target alone";
    // 1 + 5 would be 6, but progress stops at the target of 2.
    Missions().AddToQuestProgress(std::string("far"), 5);
    EXPECT_EQ(Missions().activeQuests[1].Progress, 2) << "by id, up to the target";
    EXPECT_TRUE(Missions().activeQuests[1].isCompleted);
    // The last argument makes the text an attribute name: "damage" is the AttributeId of the quest
    // whose id is "trained".
    Missions().AddToQuestProgress(std::string("damage"), 2, true);
    EXPECT_EQ(Missions().activeQuests[2].Progress, 2) << "by attribute";
}
