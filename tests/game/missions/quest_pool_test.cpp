// The quest pool's reading: sound rows become quests with every column converted; a row with a missing column,
// text where a number belongs or no such kind is left out with one warning naming the pool and the line.
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "src/missions/quest_pool.h"

// Feeds a small CSV text with one kind of mistake per bad row to the parser, then compares the
// surviving quests and the logged warnings with exact expectations. The second test checks the
// level rule on its own, with quests that have nothing but a required level set.
TEST(QuestPool, SoundRowsBecomeQuestsAndBadRowsAreLeftOutWithOneLineEach) {
    const char* text =
        "Id,Desc,rewardValue,rewardType,Type,ReqLevel,Target,Note\n"
        "q_kill,\"Catch 5 criminals, fast\",250,0,3,1,5,ignored\n"  // 2
        "q_short,Too short,100,0,3,1\n"                              // 3: no Target
        "q_text,Text reward,lots,0,3,1,5\n"                          // 4
        "q_kind,Unknown kind,100,0,12,1,5\n"                         // 5
        "q_reward,Unknown reward,100,2,3,1,5\n"                      // 6
        "q_half,Half a level,100,0,3,1.5,5\n"                        // 7
        "\n"                                                         // 8: empty, skipped quietly
        "42,37.9 experience,37.9,1,4,2,150\n";                       // 9
    engine::LogCapture log;
    std::vector<GameQuestData> pool = ParseQuestPool(text, "questCsv");
    // Stops the test on a wrong size, since the checks below index both entries.
    ASSERT_EQ(pool.size(), 2u);
    const GameQuestData& kill = pool[0];
    EXPECT_EQ(kill.Id, "q_kill");
    EXPECT_EQ(kill.Desc, "Catch 5 criminals, fast");
    EXPECT_FLOAT_EQ(kill.rewardValue, 250);
    EXPECT_EQ(kill.rewardType, QuestRewardType::Cash);
    EXPECT_EQ(kill.Type, QuestType::Kill);
    EXPECT_EQ(kill.ReqLevel, 1);
    EXPECT_EQ(kill.Target, 5);
    EXPECT_EQ(kill.Progress, 0);
    EXPECT_FALSE(kill.isCompleted || kill.isClaimed);
    EXPECT_EQ(pool[1].Id, "42") << "a numeric id stays text";
    EXPECT_FLOAT_EQ(pool[1].rewardValue, 37.9f);
    EXPECT_EQ(pool[1].rewardType, QuestRewardType::Xp);

    const char* expected[] = {
        "Quest pool questCsv, line 3: no \"Target\" column; the quest is left out",
        "Quest pool questCsv, line 4: \"rewardValue\" is not a number: \"lots\"; the quest is left out",
        "Quest pool questCsv, line 5: \"Type\" is 12, which names no kind; the quest is left out",
        "Quest pool questCsv, line 6: \"rewardType\" is 2, which names no kind; the quest is left out",
        "Quest pool questCsv, line 7: \"ReqLevel\" is not a whole number: \"1.5\"; the quest is left out",
    };
    // The total together with one match per text rules out extra warnings, such as one for the
    // empty line.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), static_cast<int>(std::size(expected)));
    for (const char* line : expected) EXPECT_EQ(log.Count(engine::LogLevel::Warning, line), 1) << line;
}

TEST(QuestPool, TheLevelAllowanceEndsAtLevelFifteen) {
    struct Case {
        int level, reqLevel;
        bool eligible;
    };
    // Up to level 15 a quest may ask for one level more than the player has; from 16 on it may
    // not. Levels 15 and 16 therefore both reach ReqLevel 16 and no further.
    for (const Case& c : {Case{1, 2, true}, Case{1, 3, false}, Case{15, 16, true}, Case{15, 17, false},
                          Case{16, 16, true}, Case{16, 17, false}, Case{20, 20, true}}) {
        GameQuestData q;
        q.ReqLevel = c.reqLevel;
        EXPECT_EQ(IsEligibleAtLevel(q, c.level), c.eligible) << "level " << c.level << ", ReqLevel " << c.reqLevel;
    }
}
