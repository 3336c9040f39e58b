// Whole minigame runs on the real scenes, driven through the automation interface in-process: a bot reads
// the cars with requests and plays with finger swipes and the lane keys sent as automation commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

namespace {

// Stands for a lane with no car ahead. Infinity keeps the comparisons in ChaseLane right without a
// special case: an empty lane beats an occupied one, and two empty lanes compare as no better, so
// the bot stays put.
constexpr float kNone = std::numeric_limits<float>::infinity();

// A snapshot of one car's place on the road. Positions read through At leave the thief flag false;
// the chase loop sets it by comparing handles.
struct Car {
    float x = 0, z = 0;
    bool thief = false;
};

// The two lanes lie on either side of x = 0 and are written 1 and -1, so negating a lane gives the
// other one. An x of exactly 0 counts as lane -1.
int LaneOf(float x) { return x > 0 ? 1 : -1; }

// Wraps the session's text commands in small helpers, so the bots read game state and send input
// in the same way an outside client would.
class MinigamePlay : public ::testing::Test {
protected:
    void Load(const std::string& scene) {
        session.Load(scene);
        session.Step(2);
    }
    bool Flag(const char* field) { return session.Field("/MinigameManager", "GameManager", field).AsBool(); }
    // The component type is a parameter because the police car carries a different one in each
    // minigame: PoliceCar in the chase, PoliceCarMinigame1 on the speedway.
    double PoliceField(const char* type, const char* field) { return session.Field("/PoliceCar", type, field).AsDouble(); }

    /// A swipe of a fifth of the screen width that sends the car to `lane` (screen right is world -x): down,
    /// move and up, one frame each.
    void SwipeTo(int lane) {
        int width = session.Do(R"({"cmd":"get_input"})").Get("screen")[0].AsInt();
        // With a width of 1000 the finger starts at 500 and ends at 700 for lane -1, or at 300 for
        // lane 1, because screen right is world -x.
        int from = width / 2, to = from + (lane < 0 ? 1 : -1) * width / 5;
        for (std::string finger : {"finger_down", "finger_move", "finger_up"}) {
            // The move and the release share the end point; the full distance is covered in the
            // second of the three frames.
            int x = finger == "finger_down" ? from : to;
            session.Do(R"({"cmd":")" + finger + R"(","x":)" + std::to_string(x) + R"(,"y":700})");
            session.Step(1);
        }
    }
    void Press(const char* key) {
        // A frame runs between the press and the release, so the game sees the key held for a
        // frame before it goes up.
        for (const char* cmd : {"key_down", "key_up"}) {
            session.Do(R"({"cmd":")" + std::string(cmd) + R"(","key":")" + key + R"("})");
            session.Step(1);
        }
    }
    /// Handles of the active objects with a component of `type`.
    std::vector<int64_t> Handles(const char* type) {
        std::vector<int64_t> handles;
        // Inactive objects are left out, so a list fetched again later can be shorter. Callers
        // that need a fixed set keep the handles from their first call.
        engine::Value list =
            session.Do(R"({"cmd":"find_objects","includeInactive":false,"type":")" + std::string(type) + R"("})");
        for (const engine::Value& o : list.Get("objects").Items()) handles.push_back(o.Get("handle").AsInt());
        return handles;
    }
    Car At(int64_t handle) {
        engine::Value at = session.Do(R"({"cmd":"get_transform","handle":)" + std::to_string(handle) + "}").Get("position");
        // The transform gives x, y, z; the height at index 1 is dropped.
        return {static_cast<float>(at[0].AsDouble()), static_cast<float>(at[2].AsDouble())};
    }
    std::string Tag(int64_t handle) {
        return session.Do(R"({"cmd":"get_object","handle":)" + std::to_string(handle) + "}").Get("tag").AsString();
    }
    std::vector<Car> Where(const std::vector<int64_t>& handles) {
        std::vector<Car> cars;
        for (int64_t h : handles) cars.push_back(At(h));
        return cars;
    }

    engine::LogCapture log;
    gametest::Session session;
};

// Distance along the road (-z) from the police car at `z` to the nearest car ahead in `lane`.
float GapAhead(const std::vector<Car>& cars, int lane, float z, const Car** nearest = nullptr) {
    // Cars ahead have a smaller z. For a police car at z = 100 with cars at 90 and 70 in the lane,
    // the result is 10 and nearest points at the car at 90. When the lane is empty ahead, nearest
    // is left untouched, so the caller must initialise it.
    float best = kNone;
    for (const Car& c : cars) {
        if (LaneOf(c.x) != lane || c.z >= z || z - c.z >= best) continue;
        best = z - c.z;
        if (nearest) *nearest = &c;
    }
    return best;
}

/// The chase bot's lane for a police car in `lane` at `z` going `speed`: alongside the thief, toward it (a ram);
/// with nothing between it and the thief, the thief's lane (closing in from behind); else the freer lane. A
/// lane change next to a car rams that car, and the swipe goes on applying until the car is in its lane, so
/// it waits for the target lane to be clear around it.
int ChaseLane(const std::vector<Car>& cars, int lane, float z, float speed) {
    const Car* thief = nullptr;
    for (const Car& c : cars)
        if (c.thief) thief = &c;
    // Alongside, within 4 units and in the other lane, changing lane is the ram itself, so this
    // case returns before the clearance check below.
    if (thief && LaneOf(thief->x) != lane && std::abs(thief->z - z) < 4) return -lane;
    int want = lane;
    const Car* first = nullptr;
    if (thief) GapAhead(cars, LaneOf(thief->x), z, &first);
    // Comparing addresses works because both pointers lead into the same vector: the nearest car
    // in the thief's lane is the thief, so nothing stands between.
    if (thief && first == thief)
        want = LaneOf(thief->x);
    else if (GapAhead(cars, -lane, z) > GapAhead(cars, lane, z) + 3)
        want = -lane;
    // The faster the car, the more road the swipe uses up. At speed 15 or less the clearance ahead
    // is 6; at speed 25 it is 6 + 10 x 1.2 = 18.
    float clearAhead = 6 + std::max(0.0f, speed - 15) * 1.2f;
    // The thief is left out of this check, since touching it is the aim. Any other car in the
    // target lane, from 6 behind to the clearance ahead, keeps the bot where it is until a later
    // tick.
    for (const Car& c : cars)
        if (want != lane && !c.thief && LaneOf(c.x) == want && c.z > z - clearAhead && c.z < z + 6) return lane;
    return want;
}

}  // namespace

TEST_F(MinigamePlay, AWholeChaseSwipingTowardTheThiefCatchesItAndTheWinButtonReturnsToThePort) {
    Load("HcGame_CarChase");
    session.Step(10);  // the thief is chosen 0.1 s in
    // The handles are taken once and kept for the whole run; positions are read again on each
    // decision.
    std::vector<int64_t> traffic = Handles("AiCar");
    int64_t thiefHandle = 0;
    for (int64_t h : traffic)
        if (Tag(h) == "Thief") thiefHandle = h;
    // Zero marks that no car carried the Thief tag, in which case the chase cannot be played.
    ASSERT_NE(thiefHandle, 0);
    bool won = false;
    int swipes = 0;
    // The limit of 1500 ticks of two frames is 100 s of frames, so a chase that cannot be won ends
    // in a failed assertion and not in an endless loop.
    for (int tick = 0; tick < 1500 && !won; ++tick) {
        session.Step(2);
        won = Flag("_win");
        ASSERT_FALSE(Flag("_lose")) << "lost after " << swipes << " swipes";
        engine::Value at = session.Position("/PoliceCar");
        float x = static_cast<float>(at[0].AsDouble()), z = static_cast<float>(at[2].AsDouble());
        float aim = static_cast<float>(PoliceField("PoliceCar", "pos"));
        // The car is still on its way while its x differs from the lane it aims for by more than
        // 0.6. Deciding then could send a second swipe before the first has taken effect.
        if (won || std::abs(x - aim) > 0.6f) continue;  // still changing lane
        // The lane comes from the aimed position rather than the current x, so it is the lane the
        // last swipe settled on.
        int lane = LaneOf(aim);
        std::vector<Car> cars;
        for (int64_t h : traffic) {
            cars.push_back(At(h));
            cars.back().thief = h == thiefHandle;
        }
        int want = ChaseLane(cars, lane, z, static_cast<float>(PoliceField("PoliceCar", "_speed")));
        if (want == lane) continue;
        SwipeTo(want);
        ++swipes;
    }
    ASSERT_TRUE(won);
    EXPECT_GT(swipes, 0);
    // Winning alone does not show how the chase ended; the flag on the thief's own object ties the
    // win to a collision.
    EXPECT_TRUE(session.Do(R"({"cmd":"get_field","field":"crashedBool","handle":)" + std::to_string(thiefHandle) + "}")
                    .Get("value")
                    .AsBool())
        << "the thief was rammed";
    EXPECT_TRUE(session.Field("/PoliceCar", "PoliceCar", "finished").AsBool());
    EXPECT_EQ(session.Stored("MINIGAME_CHASE_PICKUPS").Get("value").AsInt(), 0) << "a won chase stores its count";
    EXPECT_FALSE(session.Do(R"({"cmd":"get_active","path":"/MinigameManager/Canvas/LeaveButton"})").Get("activeSelf").AsBool());
    session.Step(10);
    session.Click("/MinigameManager/Canvas/WinButton");
    session.Step(1);
    EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Port");
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(MinigamePlay, AWholeFiveLivesRunInTheSafeLaneReachesTheEndAndStoresThePickupsItCollected) {
    Load("HcGame_Speedway");
    ASSERT_EQ(Handles("MinigamePickup").size(), 20u);
    std::vector<int64_t> traffic = Handles("AiCar");
    int detours = 0;
    for (int tick = 0; tick < 1500 && !Flag("_win"); ++tick) {
        session.Step(2);
        ASSERT_FALSE(Flag("_lose"));
        float z = static_cast<float>(session.Position("/PoliceCar")[2].AsDouble());
        float aim = static_cast<float>(PoliceField("PoliceCarMinigame1", "pos"));
        std::vector<Car> oncoming = Where(traffic);
        bool pickupNear = false;
        // Pickups in the oncoming lane (x > 0), ahead and less than 30 away. The list is fetched
        // again each tick because it holds just the active ones, and so shrinks if collecting a
        // pickup deactivates it.
        for (const Car& p : Where(Handles("MinigamePickup")))
            if (p.x > 0 && p.z < z && z - p.z < 30) pickupNear = true;
        // Looks from 5 behind the police car to the given reach ahead, in the oncoming lane alone,
        // so a car passing alongside still counts.
        auto carWithin = [&](float reach) {
            for (const Car& c : oncoming)
                if (c.x > 0 && c.z < z + 5 && c.z > z - reach) return true;
            return false;
        };
        // A detour into the oncoming lane for a pickup when the lane is clear; back before traffic comes.
        if (aim < 0 && pickupNear && !carWithin(60)) {
            // Going out needs 60 clear, while coming back is triggered at 40. A car at 50 neither
            // starts a detour nor ends one, which keeps the bot from switching back and forth.
            Press("A");
            ++detours;
        } else if (aim > 0 && (carWithin(40) || !pickupNear)) {
            Press("Right");
        }
    }
    ASSERT_TRUE(Flag("_win"));
    EXPECT_GT(detours, 0);
    int collected = session.Field("/MinigameManager", "GameManager", "minigamePickupsCollected").AsInt();
    // More than 12 can be reached only with pickups from the oncoming lane, so this shows that the
    // detours collected something.
    EXPECT_GT(collected, 12) << "the safe lane holds 12 of the 20";
    EXPECT_EQ(session.Stored("MINIGAME_SPEEDWAY_PICKUPS").Get("value").AsInt(), collected);
    // All five lives remain, so the bot got through without a single crash counted against it.
    EXPECT_EQ(session.Field("/PoliceCar", "PoliceCarMinigame1", "lives").AsInt(), 5);
    EXPECT_NEAR(session.Do(R"({"cmd":"get_time"})").Get("timeScale").AsDouble(), 0.6, 1e-6) << "the end is slow";
    // 45 frames are 1.5 s, and at a time scale of 0.6 that is 0.9 s of game time. By then the slow
    // motion has ended and the win button is showing.
    session.Step(45);  // 0.9 s of game time
    EXPECT_NEAR(session.Do(R"({"cmd":"get_time"})").Get("timeScale").AsDouble(), 1, 1e-6);
    EXPECT_TRUE(session.Do(R"({"cmd":"get_active","path":"/MinigameManager/Canvas/WinButton"})").Get("activeSelf").AsBool());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(MinigamePlay, AWholeFiveLivesRunInTheOncomingLaneLosesItsFifthLifeAndRestartsWithNothingStored) {
    Load("HcGame_Speedway");
    Press("Left");
    std::vector<int> lives;
    for (int tick = 0; tick < 900 && !Flag("_lose"); ++tick) {
        // One frame per pass, so that each value is sampled. A value is added when it differs from
        // the last, so a crash costing two lives at once would leave a gap in the expected
        // sequence.
        session.Step(1);
        int now = session.Field("/PoliceCar", "PoliceCarMinigame1", "lives").AsInt();
        if (lives.empty() || lives.back() != now) lives.push_back(now);
    }
    ASSERT_TRUE(Flag("_lose"));
    EXPECT_EQ(lives, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    session.Step(20);  // the last heart's blink
    for (int heart = 1; heart <= 5; ++heart) {
        std::string path = "/LivesCanvas/Hearts/Heart" + std::to_string(heart);
        EXPECT_EQ(session.Field(path, "Image", "sprite").AsString(), "heartEmpty") << path;
    }
    EXPECT_FALSE(session.Field("/PoliceCar", "PoliceCarMinigame1", "isInputEnabled").AsBool());
    // The scene keeps its name across a restart, so the name cannot prove a reload. A changed
    // handle on the manager object does.
    int handle = session.Do(R"({"cmd":"get_object","path":"/MinigameManager"})").Get("handle").AsInt();
    session.Step(90);  // past 2 s of game time, slow motion included
    EXPECT_NE(session.Do(R"({"cmd":"get_object","path":"/MinigameManager"})").Get("handle").AsInt(), handle)
        << "the minigame restarted";
    EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Speedway");
    session.Step(2);
    EXPECT_NEAR(session.Do(R"({"cmd":"get_time"})").Get("timeScale").AsDouble(), 1, 1e-6)
        << "the reload cut the last crash's slow motion short; the new attempt runs at normal speed";
    EXPECT_EQ(session.Field("/PoliceCar", "PoliceCarMinigame1", "lives").AsInt(), 5);
    // The store is asked whether the key exists, not for its value, since a stored 0 would also be
    // wrong after a lost run.
    EXPECT_FALSE(session.Stored("MINIGAME_SPEEDWAY_PICKUPS").Get("exists").AsBool());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(MinigamePlay, BothMinigamesLoadCleanAndTheirLeaveButtonGoesToThePort) {
    // Both scenes run in one session, and the log is not cleared between them. A warning or error
    // raised while leaving the first minigame is therefore caught in the second pass.
    for (const char* scene : {"HcGame_CarChase", "HcGame_Speedway"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        session.Step(30);
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        // Exactly one is expected on the second pass too, after two minigames and the port have
        // been loaded, so a manager kept across scenes must not pile up.
        EXPECT_EQ(session.Do(R"({"cmd":"find_objects","type":"HapticsManager"})").Get("objects").Size(), 1u);
        session.Click("/MinigameManager/Canvas/LeaveButton");
        session.Step(1);
        EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Port");
    }
}

TEST_F(MinigamePlay, TheThiefsPictureInPictureHasAFrameAndACaptionOverItsRectangle) {
    Load("HcGame_CarChase");
    EXPECT_FALSE(session.Do(R"({"cmd":"get_active","path":"/ThiefCamera"})").Get("activeInHierarchy").AsBool());
    session.Step(10);  // the thief is chosen 0.1 s after the row
    ASSERT_TRUE(session.Do(R"({"cmd":"get_active","path":"/ThiefCamera/FrameCanvas/Frame"})")
                    .Get("activeInHierarchy").AsBool()) << "the frame shows with the camera";
    engine::Value rect = session.Field("/ThiefCamera", "Camera", "rect");
    engine::Value lo = session.Field("/ThiefCamera/FrameCanvas/Frame", "RectTransform", "anchorMin");
    engine::Value hi = session.Field("/ThiefCamera/FrameCanvas/Frame", "RectTransform", "anchorMax");
    // The camera's rectangle is x, y, width, height, while the frame's anchors are two corners.
    // The lower corner is compared directly and the upper one with x + width and y + height.
    EXPECT_NEAR(lo[0].AsDouble(), rect[0].AsDouble(), 1e-5);
    EXPECT_NEAR(lo[1].AsDouble(), rect[1].AsDouble(), 1e-5);
    EXPECT_NEAR(hi[0].AsDouble(), rect[0].AsDouble() + rect[2].AsDouble(), 1e-5);
    EXPECT_NEAR(hi[1].AsDouble(), rect[1].AsDouble() + rect[3].AsDouble(), 1e-5);
    EXPECT_EQ(session.Field("/ThiefCamera/FrameCanvas/Frame/Caption/Text", "Label", "text").AsString(), "Thief");

    // After the change the right edge should be 0.1 + 0.3 = 0.4. One frame is allowed for it, so
    // the frame must follow the camera continuously and not just copy the rectangle at start.
    session.Do(R"({"cmd":"set_field","path":"/ThiefCamera","component":"Camera","field":"rect","value":[0.1, 0.1, 0.3, 0.2]})");
    session.Step(1);
    EXPECT_NEAR(session.Field("/ThiefCamera/FrameCanvas/Frame", "RectTransform", "anchorMax")[0].AsDouble(), 0.4, 1e-5)
        << "the frame follows the camera";
}
