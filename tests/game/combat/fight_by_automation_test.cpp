// Five minutes of game time on the first island played from outside, as the bot plays: through the
// automation interface only, one finger steering toward the nearest criminal (or, with none about, the
// nearest cash or badge on the ground) and lifted to let the officer fight; a fallen officer is revived.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

using engine::Value;

namespace {

constexpr double kPlaySeconds = 300;
// The bot holds its last finger position for this long; 300 / 0.25 makes 1200 decisions.
constexpr double kDecisionSeconds = 0.25;
constexpr float kFingerX = 540, kFingerY = 700;  // a free spot of the screen, the stick's centre
constexpr float kStickRadius = 150;              // pixels for a full deflection
constexpr float kReach = 2.2f;                   // m: close enough to stand and fight
constexpr float kCriminalsFirst = 12;            // m: criminals this near come before pickups

// A place on the ground with its distance from the officer; height is left out.
struct Goal {
    float x = 0, z = 0, distance = 0;
};

// Plays through the session alone and does not advance time itself, so the caller has to step
// between decisions. It remembers whether its finger is down so that down and up commands stay
// paired.
class FightBot {
public:
    explicit FightBot(gametest::Session& session) : session_(session) {}

    /// One decision: steer toward the goal, or stand (finger up) to fight or to wait.
    void Decide() {
        // A decision that finds the officer dead only lifts the finger and revives; steering
        // resumes with the next one.
        if (session_.Field("/Officer", "PlayerHealth", "isDead").AsBool()) {
            Lift();
            ++revivals;
            session_.Call("/GameManager", "ZEBGameManager", "ResurrectPlayer");
            return;
        }
        Value at = session_.Position("/Officer");
        // Elements 0 and 2 are x and z, the ground plane.
        const float x = static_cast<float>(at[0].AsDouble()), z = static_cast<float>(at[2].AsDouble());
        std::optional<Goal> criminal = Nearest(R"({"cmd":"find_objects","type":"NPC","includeInactive":false})", x, z,
                                               [this](const std::string& path) {
                                                   return session_.Field(path, "NPC", "isAlive").AsBool() &&
                                                          session_.Field(path, "NPC", "canBeInteractedWith").AsBool();
                                               });
        std::optional<Goal> goal = criminal;
        bool fight = criminal.has_value();
        // A criminal beyond 12 m gives way to any pickup, even a farther one: with a criminal at
        // 20 m and cash at 30 m the bot goes for the cash. Without a pickup the distant criminal
        // stays the goal.
        if (!criminal || criminal->distance > kCriminalsFirst) {
            std::optional<Goal> pickup = Nearest(R"({"cmd":"find_objects","type":"PickupBase","includeInactive":false})", x, z,
                                                 [this](const std::string& path) {
                                                     return !session_.Field(path, "PickupBase", "isPickedUp").AsBool();
                                                 });
            if (pickup) {
                goal = pickup;
                // Clearing this keeps the bot walking right onto a pickup; the stop at kReach
                // applies to criminals only.
                fight = false;
            }
        }
        if (!goal || (fight && goal->distance <= kReach)) {
            Lift();
            return;
        }
        // The lower bound avoids dividing by zero when the officer stands exactly on the goal.
        const float dx = goal->x - x, dz = goal->z - z, d = std::max(goal->distance, 1e-3f);
        if (!down_) session_.Do(R"({"cmd":"finger_down","x":)" + Num(kFingerX) + R"(,"y":)" + Num(kFingerY) + "}");
        down_ = true;
        // World x and z map straight to screen x and y, always at full deflection. A goal 3 to the
        // right and 4 ahead is 5 away, so the finger goes to 540 + 90 = 630 and 700 + 120 = 820.
        session_.Do(R"({"cmd":"finger_move","x":)" + Num(kFingerX + dx / d * kStickRadius) + R"(,"y":)" +
                    Num(kFingerY + dz / d * kStickRadius) + "}");
    }

    int revivals = 0;

private:
    // Asks for fresh objects on each call and filters by path before fetching a position. Of two
    // equally near objects the first found wins, and nothing is returned when none passes the
    // filter.
    template <class Keep>
    std::optional<Goal> Nearest(const std::string& find, float x, float z, Keep keep) {
        std::optional<Goal> best;
        const Value found = session_.Do(find).Get("objects");
        for (const Value& o : found.Items()) {
            const std::string path = o.Get("path").AsString();
            if (!keep(path)) continue;
            Value p = session_.Position(path);
            Goal g{static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble()), 0};
            g.distance = std::hypot(g.x - x, g.z - z);
            if (!best || g.distance < best->distance) best = g;
        }
        return best;
    }
    void Lift() {
        // Without the check, every decision spent standing would send another finger-up for a
        // finger that is not there.
        if (down_) session_.Do(R"({"cmd":"finger_up","x":)" + Num(kFingerX) + R"(,"y":)" + Num(kFingerY) + "}");
        down_ = false;
    }
    static std::string Num(float v) { return std::to_string(v); }

    gametest::Session& session_;
    bool down_ = false;
};

// A missing key counts as 0. The profile keeps amounts as text, and one that is not a number would
// make stoi throw.
int Inventory(const Value& profile, const std::string& key) {
    for (const Value& item : profile.Get("inventory").Get("items").Items())
        if (item.Get("key").AsString() == key) return std::stoi(item.Get("value").AsString());
    return 0;
}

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
