// The police cars: swipes and lane keys, the side slots, rams, the forward ray, the triggers, lives as hearts,
// and the camera rig that follows.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/minigame/minigame_world.h"

using minigametest::kLane;

namespace {

// Builds a run around one police car and keeps its manager and rig for the checks. Both pointers
// belong to the current world, so after another SetUp they are stale until Drive, or the test
// itself, assigns them again.
class Police : public minigametest::MinigameWorld {
protected:
    template <class Car>
    Car* Drive(engine::Vec3 at) {
        gm = AddManager();
        rig = AddRig();
        Car* car = AddPolice<Car>(at);
        Step();
        return car;
    }
    /// A car that keeps its place and speed (its own ray off).
    AiCar* Parked(engine::Vec3 at, float speed = 0) {
        // The frame runs before speed and stop are written, so the car's first update cannot
        // replace them. It advances the whole world too: a police car that has not been halted
        // drives on by a frame with each parked car.
        AiCar* car = AddCar(at);
        Step();
        car->_speed = speed;
        car->stop = true;
        return car;
    }
    // The current speed moves toward desiredSpeed, and the car goes back to startSpeed once the
    // road is clear, so all three must be zero for it to stay put.
    static void Halt(PursuitCar& police) { police._speed = police.startSpeed = police.desiredSpeed = 0; }

    GameManager* gm = nullptr;
    CamFollower* rig = nullptr;
};

}  // namespace

// Pins the threshold from both sides and in both directions. A positive swipe leads to -kLane
// because the car faces -z, which puts screen right at lower x.
TEST_F(Police, ASwipeOf14PercentOfTheWidthChangesNothingAnd15PercentChangesLane) {
    struct Case {
        float fraction, startX, lane;
        int lean;
    };
    for (Case c : {Case{0.14f, kLane, kLane, 0}, Case{0.15f, kLane, -kLane, 1}, Case{-0.14f, -kLane, -kLane, 0},
                   Case{-0.15f, -kLane, kLane, -1}}) {
        SCOPED_TRACE(c.fraction);
        // Each case needs a fresh world, as the lane, the swipe axis and the rig's lean would
        // otherwise carry over from the previous one.
        SetUp();
        PoliceCar* police = Drive<PoliceCar>({c.startX, 0, 0});
        Swipe(c.fraction);
        EXPECT_NEAR(police->calculateAxis.x, c.fraction, 1e-6);
        EXPECT_EQ(police->pos, c.lane);
        EXPECT_EQ(rig->d, c.lean);
        // The rig fires an animator trigger named after its new d, "1" or "-1". A swipe below the
        // threshold leaves d at 0.
        if (c.lean != 0) {
            EXPECT_TRUE(rig->ani->GetTrigger(std::to_string(c.lean)));
        }
        // The car covers a tenth of the way to its lane each frame.
        float x = police->transform().position().x;
        // The position is read before the frame because the step depends on the distance left:
        // with 4 units to go the car moves 0.4, and in the next frame 0.36.
        Step();
        EXPECT_FLOAT_EQ(police->transform().position().x, x + (c.lane - x) * 0.1f);
        if (c.lean == 0) {
            EXPECT_EQ(police->transform().position().x, c.startX);
        }
    }
}

// A key writes the same axis as a finger, half a screen width to either side. That is well past
// the 0.15 threshold, so one tap is enough to change lane.
TEST_F(Police, LaneKeysAreWholeSwipesAndTheFirstTouchHidesTheHints) {
    struct Case {
        const char* key;
        float lane, axis;
    };
    for (Case c : {Case{"D", -kLane, 0.5f}, Case{"Right", -kLane, 0.5f}, Case{"A", kLane, -0.5f},
                   Case{"Left", kLane, -0.5f}}) {
        SCOPED_TRACE(c.key);
        SetUp();
        // Starts in the lane opposite the expected one, so the check on pos cannot pass without a
        // lane change.
        PoliceCar* police = Drive<PoliceCar>({c.lane > 0 ? -kLane : kLane, 0, 0});
        engine::SceneObject* hint = engine::CreateObject("Hint");
        police->tutorialUI.emplace_back(hint);
        Tap(c.key);
        EXPECT_EQ(police->pos, c.lane);
        EXPECT_EQ(police->calculateAxis.x, c.axis);
        EXPECT_FALSE(hint->activeSelf());
    }
    SetUp();
    PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
    engine::SceneObject* hint = engine::CreateObject("Hint");
    police->tutorialUI.emplace_back(hint);
    // Idle frames first, to show that the hint stays up by itself and that the press below is what
    // hides it.
    Step(5);
    EXPECT_TRUE(hint->activeSelf());
    input().QueueFingerDown({300, 300}, false);
    Step();
    EXPECT_FALSE(hint->activeSelf()) << "a press hides the hints before any travel";
    EXPECT_EQ(police->pos, kLane);
}

// The car faces -z, so its right side is the lower x: a neighbour at -kLane belongs in rightAiCar
// and one at kLane in leftAiCar.
TEST_F(Police, CarsAlongsideFillTheSideSlotByTheirXAndLeaveItOnExit) {
    // Starting midway between the lanes puts a neighbour in either lane within reach at the same
    // time.
    PoliceCar* police = Drive<PoliceCar>({0, 0, 0});
    Halt(*police);
    AiCar* lower = Parked({-kLane, 0, 0});
    AiCar* higher = Parked({kLane, 0, 0});
    Step();
    EXPECT_EQ(police->rightAiCar, lower);
    EXPECT_EQ(police->leftAiCar, higher);
    EXPECT_EQ(HapticsManager::Recorder().played, std::vector<HapticPreset>(2, HapticPreset::RigidImpact))
        << "one pulse per car";
    // Moving the car 40 units away ends the contact, which must clear its own slot and leave the
    // other one alone.
    lower->transform().SetPosition({-kLane, 0, 40});
    Step();
    EXPECT_FALSE(police->rightAiCar);
    EXPECT_EQ(police->leftAiCar, higher);
}

TEST_F(Police, ASwipeIntoTheCarAlongsideRamsIt_TheThiefWins0Point2SecondsLaterAnyOtherCarLoses) {
    for (bool thief : {true, false}) {
        SCOPED_TRACE(thief ? "thief" : "traffic car");
        SetUp();
        PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
        Halt(*police);
        AiCar* beside = Parked({-kLane, 0, 0});
        // The tag is the sole difference between the two cases, so it alone turns the same ram
        // from a loss into a win.
        if (thief) beside->object().SetTag("Thief");
        // Both cars get a speed of 15 so that being stopped shows: the one at higher z must drop
        // to 0, the one ahead must keep it.
        AiCar* behind = Parked({kLane, 0, 20}, 15);
        AiCar* ahead = Parked({-kLane, 0, -30}, 15);
        Step();
        // A swipe rams the car held in the slot on its side, so the slot has to be filled before
        // the swipe starts.
        ASSERT_EQ(police->rightAiCar, beside);
        Swipe(0.2f);  // rams in its second frame
        EXPECT_TRUE(police->finished);
        EXPECT_EQ(police->desiredSpeed, 0);
        EXPECT_EQ(behind->_speed, 0) << "cars farther along +z stop";
        EXPECT_TRUE(behind->stop);
        EXPECT_EQ(ahead->_speed, 15);
        // The ram falls in the swipe's move frame. The release frame and these four make five
        // frames, 0.167 s, so the run is still open; the sixth reaches 0.2 s and decides it.
        Step(4);
        EXPECT_FALSE(gm->_win || gm->_lose);
        Step();
        EXPECT_EQ(gm->_win, thief);
        EXPECT_EQ(gm->_lose, !thief);
        EXPECT_TRUE(beside->crashedBool);
    }
}

// calculateAxis keeps the last swipe after the finger is up, and the car goes on comparing it with
// the side slots. A left swipe matches leftAiCar, so a car arriving there is rammed without new
// input.
TEST_F(Police, AfterOneSwipeLeftAndReleaseACarThatLaterComesAlongsideOnTheHigherXSideIsRammed) {
    PoliceCar* police = Drive<PoliceCar>({-kLane, 0, 0});
    Halt(*police);
    Swipe(-0.2f);
    EXPECT_EQ(police->pos, kLane);
    EXPECT_FALSE(input().pointer().held);
    // Just after the swipe the police car is still near -kLane, so a car two units beyond that
    // lane is on its lower-x side and fills the right slot.
    AiCar* lower = Parked({-kLane - 2, 0, 0});
    Step();
    EXPECT_EQ(police->rightAiCar, lower);
    EXPECT_FALSE(police->finished) << "the persisting swipe is to the left";
    // AddCar and not Parked, whose own frame would already run the ram before the Step below that
    // is meant to show it.
    AiCar* higher = AddCar({kLane, 0, 0});
    Step();
    EXPECT_EQ(police->leftAiCar, higher);
    EXPECT_TRUE(police->finished) << "rammed in the frame it came alongside";
    StepSeconds(0.2);
    EXPECT_TRUE(gm->_lose);
}

TEST_F(Police, BehindASlowerCarTheCarBrakesAt30AndReturnsToCruisingSpeedAfterALaneChange) {
    PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
    Parked({kLane, 0, -14}, 15.5f);
    std::vector<float> speeds{police->_speed};
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        speeds.push_back(police->_speed);
    }
    EXPECT_EQ(police->desiredSpeed, 15.5f);
    // Looks for the first frame that lost a whole unit: braking at 30 units/s² takes 30 / 30 = 1
    // unit/s off per frame. The frames before it are the approach, when the slower car is still
    // out of the ray's reach.
    size_t braking = 1;
    while (braking < speeds.size() && speeds[braking] != speeds[braking - 1] - 1) ++braking;
    ASSERT_LT(braking, speeds.size()) << "no braking";
    for (size_t i = braking; speeds[i - 1] > 16; ++i) EXPECT_EQ(speeds[i], speeds[i - 1] - 1) << i;
    // Speed changes in whole units, so it may not land on 15.5: one step down from 16 gives 15.
    // The last ten frames therefore have to stay within one unit of it.
    for (size_t i = speeds.size() - 10; i < speeds.size(); ++i) EXPECT_LE(std::abs(speeds[i] - 15.5f), 1) << i;

    Swipe(0.2f);
    speeds.assign(1, police->_speed);
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        speeds.push_back(police->_speed);
    }
    EXPECT_EQ(police->_speed, police->startSpeed);
    // Checks the last nine of the twenty frames. Earlier ones are left out because the car is
    // still crossing over and may have the slower car in front of it. From then on it gains one
    // unit a frame until it is back at startSpeed.
    for (size_t i = speeds.size() - 9; i < speeds.size(); ++i) {
        EXPECT_TRUE(speeds[i] == speeds[i - 1] + 1 || speeds[i] == police->startSpeed) << i;
    }
    EXPECT_FALSE(police->finished);
}

// No swipe is made here: driving up behind the thief in its own lane counts as a ram, where an
// ordinary car would just make the police car brake.
TEST_F(Police, ClosingOnTheThiefFromBehindWins) {
    PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
    AiCar* thief = Parked({kLane, 0, -12}, 15);
    thief->object().SetTag("Thief");
    AiCar* behind = Parked({-kLane, 0, 25}, 15);
    StepSeconds(0.5);
    EXPECT_TRUE(police->finished);
    EXPECT_EQ(police->desiredSpeed, 0);
    EXPECT_TRUE(behind->stop);
    // Covers the 0.2 s between the ram and the win, which is why finished is checked before this
    // wait and _win after it.
    StepSeconds(0.25);
    EXPECT_TRUE(gm->_win);
    EXPECT_TRUE(thief->crashedBool);
}

TEST_F(Police, PassingTheThiefWithoutRammingItEntersItsPassingTriggerAndLoses) {
    PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
    AiCar* thief = Parked({-kLane, 0, -10}, 15);
    thief->object().SetTag("Thief");
    // In a full chase this trigger is active on the thief alone. There is no spawner here to pick
    // a thief, so the test switches it on along with setting the tag.
    thief->passingTrigger->SetActive(true);
    StepSeconds(1);
    EXPECT_EQ(police->rightAiCar, thief) << "alongside, but no swipe";
    EXPECT_FALSE(gm->_lose);
    StepSeconds(1);
    EXPECT_TRUE(gm->_lose);
    EXPECT_FALSE(police->finished);
    EXPECT_LT(police->transform().position().z, thief->transform().position().z - 5) << "it has passed the thief";
}

TEST_F(Police, TheEndAndThePassingTriggerEndTheRun) {
    struct Case {
        bool fiveLives;
        const char* trigger;
        bool win;
    };
    for (Case c : {Case{false, "End", false}, Case{false, "PassingTrigger", false}, Case{true, "End", true}}) {
        SCOPED_TRACE(std::string(c.fiveLives ? "five lives, " : "chase, ") + c.trigger);
        SetUp();
        // The conditional operator needs a common type for the two unrelated car pointers, so one
        // branch is cast to their shared base.
        PursuitCar* police = c.fiveLives ? static_cast<PursuitCar*>(Drive<PoliceCarMinigame1>({kLane, 0, 0}))
                                         : Drive<PoliceCar>({kLane, 0, 0});
        AddTrigger(c.trigger, {0, 1, -6});
        Step(8);
        EXPECT_EQ(gm->_win, c.win);
        EXPECT_EQ(gm->_lose, !c.win);
        EXPECT_FALSE(police->isInputEnabled);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.win ? AiCar::kSlowMoScale : 1) << "the five-lives end is slow";
    }
}

TEST_F(Police, TheFifthLeftLanerCrashStartsTheLossAndEachCrashBlinksAndEmptiesTheHighestFilledHeart) {
    // Put together by hand and not through Drive, whose frame would run before the hearts are
    // attached. The car has to have all five when its first frame runs.
    gm = AddManager();
    rig = AddRig();
    auto* police = AddPolice<PoliceCarMinigame1>({-kLane, 0, 0});
    std::vector<engine::Image*> hearts;
    for (int i = 0; i < 5; ++i) {
        hearts.push_back(engine::CreateObject("Heart")->AddComponent<engine::Image>());
        police->livesImages.emplace_back(hearts.back());
    }
    Step();
    Halt(*police);
    for (engine::Image* heart : hearts) EXPECT_EQ(heart->sprite, "heartFilled");

    AiCar* harmless = Parked({kLane, 0, -60});
    harmless->StartCoroutine(harmless->CrashedMG1());
    StepSeconds(1);
    EXPECT_EQ(police->lives, 5) << "only cars marked leftLaner cost a life";

    for (int crash = 1; crash <= 5; ++crash) {
        SCOPED_TRACE(crash);
        // Crash cars stand at z -120, -180 and so on to -360, clear of each other, of the harmless
        // car at -60 and of the halted police car.
        AiCar* car = Parked({kLane, 0, -60.0f * static_cast<float>(crash + 1)});
        car->leftLaner = true;
        car->StartCoroutine(car->CrashedMG1());
        // Hearts empty from the highest index down: the first crash takes heart 4, the fifth takes
        // heart 0. Just changes of sprite are recorded, so the list shows the order of the blink
        // whatever the length of its phases.
        std::vector<std::string> shown{hearts[static_cast<size_t>(5 - crash)]->sprite};
        for (int frame = 0; frame < 45; ++frame) {
            Step();
            if (hearts[static_cast<size_t>(5 - crash)]->sprite != shown.back())
                shown.push_back(hearts[static_cast<size_t>(5 - crash)]->sprite);
        }
        EXPECT_EQ(police->lives, 5 - crash);
        EXPECT_EQ(shown, (std::vector<std::string>{"heartFilled", "heartEmptyWhite", "heartEmpty", "heartEmptyWhite",
                                                   "heartEmpty"}));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(hearts[static_cast<size_t>(i)]->sprite, i < 5 - crash ? "heartFilled" : "heartEmpty") << i;
        }
        EXPECT_EQ(gm->_lose, crash == 5);
        EXPECT_EQ(police->isInputEnabled, crash < 5);
    }
}

TEST_F(Police, InTheFiveLivesRunOnlyASwipeTowardHigherXCrashesIntoTheCarAlongside) {
    auto* police = Drive<PoliceCarMinigame1>({0, 0, 0});
    Halt(*police);
    AiCar* lower = Parked({-kLane, 0, 0});
    lower->leftLaner = true;
    AiCar* behind = Parked({kLane, 0, 30}, 15);
    Step();
    Swipe(0.2f);
    EXPECT_TRUE(behind->stop) << "the cars behind stop";
    StepSeconds(0.5);
    EXPECT_FALSE(lower->crashedBool) << "no crash toward lower x";
    EXPECT_EQ(police->lives, 5);

    // The right swipe has moved the police car sideways, so the next neighbour is placed relative
    // to where it is now.
    engine::Vec3 at = police->transform().position();
    AiCar* higher = Parked({at.x + 4, 0, at.z});
    higher->leftLaner = true;
    Step();
    ASSERT_EQ(police->leftAiCar, higher);
    Swipe(-0.2f);
    StepSeconds(0.4);
    EXPECT_TRUE(higher->crashedBool);
    EXPECT_EQ(police->lives, 4);
    EXPECT_FALSE(police->finished) << "the five-lives car never finishes";
}

TEST_F(Police, TheRigTrailsTheCarSidewaysSmoothlyAndStopsFollowingItsZOnceItHasRammed) {
    PoliceCar* police = Drive<PoliceCar>({kLane, 0, 0});
    EXPECT_EQ(rig->height, 7) << "the rig's own height on the template";
    // Drive has already run one frame, so the smoothed x has taken one step from 0 toward the car:
    // 0 + (kLane - 0) * kSideSmoothing.
    EXPECT_FLOAT_EQ(rig->hLerp.x, kLane * CamFollower::kSideSmoothing);
    for (int frame = 0; frame < 10; ++frame) {
        float before = rig->hLerp.x;
        Step();
        EXPECT_FLOAT_EQ(rig->hLerp.x, before + (kLane - before) * CamFollower::kSideSmoothing);
        engine::Vec3 at = rig->transform().position();
        EXPECT_FLOAT_EQ(at.x, rig->hLerp.x);
        EXPECT_EQ(at.y, rig->height);
        EXPECT_FLOAT_EQ(at.z, police->transform().position().z + rig->Offsite);
    }
    // Setting the flag directly separates the rig's reaction from a real ram, which would also
    // bring the car's target speed to 0.
    police->finished = true;
    float z = rig->transform().position().z;
    Step(5);
    EXPECT_EQ(rig->transform().position().z, z);
    EXPECT_LT(police->transform().position().z + rig->Offsite, z) << "the car coasts on";

    rig->Slide(1);
    EXPECT_TRUE(rig->ani->GetTrigger("1"));
    // Clearing the trigger lets the repeated Slide(1) show whether it fires again. The rig
    // compares the direction with d, so the same lean is ignored and the opposite one fires.
    rig->ani->ResetTrigger("1");
    rig->Slide(1);
    EXPECT_FALSE(rig->ani->GetTrigger("1")) << "the lean fires once per change of direction";
    rig->Slide(-1);
    EXPECT_TRUE(rig->ani->GetTrigger("-1"));
    EXPECT_EQ(rig->d, -1);
}
