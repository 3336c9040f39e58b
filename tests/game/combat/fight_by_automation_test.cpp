// Five minutes of game time on the first island played from outside, as the bot plays: through the
// automation interface only, one finger steering toward the nearest criminal (or, with none about, the
// nearest cash or badge on the ground) and lifted to let the officer fight; a fallen officer is revived.
#include <gtest/gtest.h>

#include <string>

#include "engine/util/log.h"
#include "game/scenarios/fight_bot.h"

using engine::Value;
using gametest::FightBot;
using gametest::Inventory;
using gametest::kDecisionSeconds;

namespace {

constexpr double kPlaySeconds = 300;

}  // namespace

TEST(FightByAutomation, FiveMinutesOnTheFirstIslandEndWithKillsExperienceAndCashAndNoErrorLine) {
    engine::LogCapture quiet;
    gametest::Session session;
    session.Load("HcGame_LVL1");
    session.Step(15);
    // Marked after loading and the first 15 frames, so only errors logged during play fail the
    // test.
    const int64_t mark = session.Do(R"({"cmd":"log_mark"})").Get("mark").AsInt();

    FightBot bot(session);
    const int steps = static_cast<int>(kPlaySeconds / kDecisionSeconds);
    for (int i = 0; i < steps; ++i) {
        bot.Decide();
        session.Do(R"({"cmd":"step","seconds":)" + std::to_string(kDecisionSeconds) + "}");
    }
    // The quarter-second steps add up to 1200 x 0.25 = 300 s, and the frames before the mark come
    // on top.
    EXPECT_GE(session.Do(R"({"cmd":"get_time"})").Get("time").AsDouble(), kPlaySeconds);

    // The results are read from the saved profile, so the kills, experience and cash must have
    // been saved and not just counted in memory.
    Value profile = session.SavedProfile();
    const int kills = std::stoi(gametest::AttributeValue(profile, "stat_totalKills"));
    EXPECT_GT(kills, 0);
    EXPECT_GT(profile.Get("playerExp").AsInt(), 0);
    EXPECT_GT(Inventory(profile, "cash"), 0);
    Value errors = session.Do(R"({"cmd":"log_since","level":"error","mark":)" + std::to_string(mark) + "}").Get("lines");
    EXPECT_EQ(errors.Size(), 0u) << engine::ToJson(errors);
    // Recorded as test properties, which go into the XML report, so runs can be compared even when
    // they pass.
    RecordProperty("kills", kills);
    RecordProperty("revivals", bot.revivals);
}
