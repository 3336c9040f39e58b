// Traffic: the spawner's row and thief, and the traffic cars' driving, braking, bodies, crashes and the end
// of the road.
#include <set>

#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "engine/time/time.h"
#include "game/minigame/minigame_world.h"

using minigametest::kLane;

namespace {

// Tests of a whole row go through Row. Those about one or two cars place them directly, and add a
// manager and police car just where the outcome of a run matters.
class Traffic : public minigametest::MinigameWorld {
protected:
    /// Manager, rig, the police car of `Car`'s kind far behind the row, and a spawner at the origin.
    template <class Car>
    CarsController* Row(float length, float spacing, bool againstCamera = false) {
        AddManager();
        AddRig();
        // The kind of police car present decides the row: PoliceCar gives traffic in both lanes
        // with a thief, PoliceCarMinigame1 a single lane without one. It stands 100 units behind,
        // out of the way of the traffic.
        AddPolice<Car>({kLane, 0, 100});
        return AddSpawner({0, 0, 0}, length, spacing, againstCamera);
    }
    // Gives the index of the active body, or -1 while none has been chosen. A second active body
    // fails the test.
    static int ShownBody(const AiCar& car) {
        int shown = -1;
        for (size_t i = 0; i < car.meshes.size(); ++i)
            if (car.meshes[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one body at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }
};

}  // namespace

// The row holds two cars more than its length, so length 20 gives 22. The first stands one spacing
// down the road from the spawner: car i is at -10 * (i + 1), which puts the last at -220.
TEST_F(Traffic, ASpawnerAtZeroWithLength20AndSpacing10PlacesTwentyTwoCarsFromMinus10ToMinus220) {
    struct Layout {
        const char* name;
        bool chase;
        bool againstCamera;
    };
    for (Layout layout : {Layout{"chase", true, false}, Layout{"single lane, against the camera", false, true},
                          Layout{"single lane, toward the police car", false, false}}) {
        SCOPED_TRACE(layout.name);
        SetUp();
        CarsController* cc = layout.chase ? Row<PoliceCar>(20, 10) : Row<PoliceCarMinigame1>(20, 10, layout.againstCamera);
        Step();
        ASSERT_EQ(cc->cars.size(), 22u);
        std::set<float> lanes;
        for (size_t i = 0; i < cc->cars.size(); ++i) {
            const AiCar& car = *cc->cars[i];
            engine::Vec3 at = car.transform().position();
            EXPECT_FLOAT_EQ(at.z, -10.0f * static_cast<float>(i + 1)) << i;
            EXPECT_EQ(at.y, 0) << i;
            lanes.insert(at.x);
            bool turned = layout.chase || layout.againstCamera;
            EXPECT_NEAR(car.transform().forward().z, turned ? -1 : 1, 1e-5) << i;
            // leftLaner marks the single-lane cars that come toward the police car, the ones whose
            // crash costs a life in the five-lives run.
            EXPECT_EQ(car.leftLaner, !layout.chase && !layout.againstCamera) << i;
        }
        std::set<float> expected =
            layout.chase ? std::set<float>{-kLane, kLane} : std::set<float>{layout.againstCamera ? -kLane : kLane};
        EXPECT_EQ(lanes, expected);
        if (!layout.chase) {
            EXPECT_EQ(cc->side, layout.againstCamera ? -1 : 1);
        }
        EXPECT_EQ(cc->carlastPos.z, -220);
    }
}

TEST_F(Traffic, TheThiefOfTenCarsIsOneOfIndices5To8AndWearsABodyNoOtherCarWears) {
    std::set<int> thiefIndices;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        // Seeding has to follow SetUp, which puts the default seed back, and come before Row so
        // that the spawner's draws depend on it.
        engine::GlobalRandom().Seed(seed);
        CarsController* cc = Row<PoliceCar>(8, 10);
        Step();
        ASSERT_EQ(cc->cars.size(), 10u);
        EXPECT_FALSE(cc->HVTCameraFollow->object().activeSelf()) << "the thief camera waits for its thief";
        // The thief is chosen 0.1 s in. One frame, 0.033 s, is too early for it; these three bring
        // the time to 0.133 s.
        Step(3);
        ASSERT_TRUE(cc->thiefCar);
        AiCar& thief = *cc->thiefCar;
        int at = -1;
        for (size_t i = 0; i < cc->cars.size(); ++i) {
            bool isThief = cc->cars[i] == &thief;
            if (isThief) at = static_cast<int>(i);
            EXPECT_EQ(cc->cars[i]->object().tag(), isThief ? "Thief" : "Car");
            EXPECT_EQ(cc->cars[i]->passingTrigger->activeSelf(), isThief) << i;
        }
        thiefIndices.insert(at);
        EXPECT_TRUE(cc->HVTCameraFollow->object().activeSelf());
        EXPECT_EQ(cc->HVTCameraFollow->target, &thief.transform());
        EXPECT_TRUE(thief.outline->enabled());
        EXPECT_TRUE(thief.outline->highlighted);
        EXPECT_GE(cc->index, 0);
        // With four bodies, for example, the thief's index runs from 0 to 2.
        EXPECT_LE(cc->index, static_cast<int>(thief.meshes.size()) - 2) << "the last body is never the thief's";
        EXPECT_EQ(ShownBody(thief), cc->index);

        Step(8);  // the others choose theirs 0.3 s after they start
        for (const auto& car : cc->cars) {
            if (car == &thief) continue;
            int body = ShownBody(*car);
            EXPECT_NE(body, -1);
            EXPECT_NE(body, cc->index);
            EXPECT_EQ(car->ran, body);
        }
        EXPECT_EQ(log.Errors(), 0);
    }
    // Comparing whole sets proves two things over the sixty seeds: no thief fell outside 5 to 8,
    // and each of those four places came up.
    EXPECT_EQ(thiefIndices, (std::set<int>{5, 6, 7, 8}));
}

TEST_F(Traffic, ARowTooShortForTheThiefIsALoggedErrorAndTheChaseGoesOnWithoutOne) {
    CarsController* cc = Row<PoliceCar>(4, 10);  // six cars; a thief past index 5 needs seven
    Step(4);
    EXPECT_EQ(cc->cars.size(), 6u);
    EXPECT_FALSE(cc->thiefCar);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "needs 7"));
    // With a long enough row the camera is off until a thief is found. Here the spawner gives up
    // with the error and the camera stays on.
    EXPECT_TRUE(cc->HVTCameraFollow->object().activeSelf());
}

TEST_F(Traffic, NoTrafficCarWearsTheBodyReservedForTheThief) {
    CarsController* cc = Row<PoliceCarMinigame1>(38, 10, true);
    // A single-lane row picks no thief, so the reserved body is set by hand, before the cars draw
    // theirs at 0.3 s.
    cc->index = 1;
    Step(10);
    // Forty cars are enough draws for each of the three free bodies to turn up, so the set below
    // shows that body 1 is skipped and not merely rare.
    ASSERT_EQ(cc->cars.size(), 40u);
    std::set<int> worn;
    for (const auto& car : cc->cars) worn.insert(ShownBody(*car));
    EXPECT_EQ(worn, (std::set<int>{0, 2, 3}));
}

TEST_F(Traffic, ACarWhoseOnlyBodyIsTheReservedOneLogsAnErrorInsteadOfDrawingForever) {
    CarsController* cc = Row<PoliceCarMinigame1>(0, 10, true);
    cc->index = 0;
    Step();
    ASSERT_EQ(cc->cars.size(), 2u);
    AiCar& stripped = *cc->cars.back();
    // Must happen after the frame that creates the cars and before they choose a body at 0.3 s.
    // Body 0 is all that is left, and it is the reserved one.
    stripped.meshes.resize(1);
    Step(10);
    EXPECT_EQ(ShownBody(stripped), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "needs a car body other than the thief's"), 1);
    // The error concerns the stripped car alone; its neighbour still gets a body, and one above
    // the reserved 0.
    EXPECT_GT(ShownBody(*cc->cars.front()), 0);
}

TEST_F(Traffic, AFasterCarWithinFiveUnitsBehindASlowerOneBrakesAt30UntilBelowItThenKeepsThatSpeed) {
    struct Case {
        double dt;
        float follower, lead;
        int brakingFrames;
    };
    // At 1/30 s a braking step is 1 unit/s, so 15.8 falls to 14.8, below 15.2, in one frame. At
    // 1/300 s it is 0.1: five steps give 15.3, still above 15.25, and the sixth gives 15.2.
    for (Case c : {Case{1.0 / 30, 15.8f, 15.2f, 1}, Case{1.0 / 300, 15.8f, 15.25f, 6}}) {
        SCOPED_TRACE(c.dt);
        SetUp();
        AiCar* follower = AddCar({kLane, 0, 0}, false);
        AiCar* lead = AddCar({kLane, 0, 12}, false);
        Step(1, c.dt);
        follower->_speed = c.follower;
        lead->_speed = c.lead;
        float step = AiCar::kBrakeRate * static_cast<float>(c.dt);
        int braking = 0;
        float before = follower->_speed;
        // The follower gains just 0.6 or 0.55 units/s on the lead, so eight seconds, under 5 units
        // of closing, are allowed for the gap to shrink into the ray.
        for (int frame = 0; frame < static_cast<int>(8.0 / c.dt); ++frame) {
            Step(1, c.dt);
            // The ray of this frame saw the cars where this frame's physics left them.
            float gap = (lead->transform().position().z - 2) - follower->raycastPoint->position().z;
            if (follower->_speed == before) continue;
            EXPECT_LE(gap, follower->checkDist) << "braking starts only within the ray";
            EXPECT_NEAR(before - follower->_speed, step, 1e-5);
            before = follower->_speed;
            ++braking;
        }
        EXPECT_EQ(braking, c.brakingFrames);
        EXPECT_LT(follower->_speed, c.lead);
        // Braking ends with the first step that goes below the lead's speed, so the follower
        // finishes less than one step under it.
        EXPECT_GT(follower->_speed, c.lead - step);
    }
}

TEST_F(Traffic, ACarStoppedByThePlayerNeitherBrakesNorMoves) {
    AiCar* stopped = AddCar({kLane, 0, 0}, false);
    AiCar* follower = AddCar({-kLane, 0, 0}, false);
    AiCar* slower = AddCar({-kLane, 0, 7}, false);
    Step();
    stopped->_speed = 0;
    stopped->stop = true;
    // At 16 behind a car doing 15 in the same lane, this one would brake if stop did not switch
    // its ray off.
    follower->_speed = 16;
    follower->stop = true;
    slower->_speed = 15;
    Step();  // the velocity of the first frame still carries it one step
    float z = stopped->transform().position().z;
    Step(30);
    EXPECT_EQ(stopped->_speed, 0);
    EXPECT_FLOAT_EQ(stopped->transform().position().z, z);
    EXPECT_EQ(follower->_speed, 16) << "a stopped car ignores the car ahead";
}

TEST_F(Traffic, TheThiefReachingTheEndLosesWhileThePoliceCarStillDrivesAndEveryCarGoesFiveSecondsLater) {
    GameManager* gm = AddManager();
    AddRig();
    PoliceCar* police = AddPolice<PoliceCar>({kLane, 0, 60});
    AddTrigger("End", {0, 1, -20});
    // Held through Ref because both cars are destroyed during the test; the reference then tests
    // false, where a raw pointer would dangle.
    engine::Ref<AiCar> car(AddCar({-kLane, 0, -12}));
    engine::Ref<AiCar> thief(AddCar({kLane, 0, 0}));
    thief->object().SetTag("Thief");
    Step();
    car->_speed = thief->_speed = 15;
    // At 15 units/s the car's trigger reaches the end after 0.33 s, the thief's after 1.13 s.
    StepSeconds(0.6);
    EXPECT_FALSE(gm->_lose) << "a traffic car passing the end changes nothing";
    StepSeconds(0.7);
    EXPECT_TRUE(gm->_lose);
    EXPECT_FALSE(police->finished);
    // The waits now add up to 5.2 s, just short of the first car's exit at 0.33 + 5 = 5.33 s, and
    // the next one passes it. The thief is due at 6.13 s, between the checks at 6.0 and 6.3 s.
    StepSeconds(3.9);
    EXPECT_TRUE(car) << "cars leave 5 s after the end";
    StepSeconds(0.3);
    EXPECT_FALSE(car);
    StepSeconds(0.5);
    EXPECT_TRUE(thief);
    StepSeconds(0.3);
    EXPECT_FALSE(thief);
}

TEST_F(Traffic, AChaseCrashDecidesTheRunAfterPoint2SecondsAndThrowsTheCarInSlowMotion) {
    for (bool isThief : {true, false}) {
        SCOPED_TRACE(isThief ? "thief" : "traffic car");
        SetUp();
        GameManager* gm = AddManager();
        AddRig();
        AddPolice<PoliceCar>({kLane, 0, 200});
        AiCar* car = AddCar({-kLane, 0, 0});
        if (isThief) car->object().SetTag("Thief");
        Step();
        // Looked up before the crash because the explosion is detached from the car when it goes
        // off and could no longer be found under it.
        engine::Transform* ex = car->transform().Find("Ex");
        car->StartCoroutine(car->Crashed(car->transform().position()));
        // Five frames are 0.167 s, so nothing is decided yet; the sixth completes the 0.2 s delay.
        Step(5);
        EXPECT_FALSE(gm->_win || gm->_lose);
        EXPECT_FALSE(car->crashedBool);
        Step();
        EXPECT_EQ(gm->_win, isThief);
        EXPECT_EQ(gm->_lose, !isThief);
        EXPECT_TRUE(car->crashedBool);
        EXPECT_EQ(car->rg->constraints, engine::RigidbodyConstraints::None);
        Step();
        EXPECT_GT(car->rg->velocity().y, 1) << "thrown upward";
        EXPECT_GT(car->rg->velocity().x, 1) << "and away from the explosion on its -x side";
        Step();
        EXPECT_FALSE(ex->object().activeSelf()) << "0.067 s after the throw";
        Step();
        EXPECT_TRUE(ex->object().activeSelf()) << "0.1 s after the throw";
        EXPECT_EQ(ex->parent(), nullptr);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), AiCar::kSlowMoScale);
        Step(38);  // 0.76 s of game time at 0.6
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), AiCar::kSlowMoScale);
        // Three more frames of 0.02 s make 0.82 s, so the slow motion ends between the two checks.
        Step(3);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    }
}

TEST_F(Traffic, ACrashedLeftLanerStayingInTheFiveLivesRayIsThrownAgainEveryFrameButCostsOneLife) {
    AddManager();
    AddRig();
    PoliceCarMinigame1* police = AddPolice<PoliceCarMinigame1>({kLane, 0, 0});
    AiCar* car = AddCar({kLane, 0, -8}, false);
    car->leftLaner = true;
    car->rg->isKinematic = true;  // held in the ray
    Step();
    police->_speed = police->startSpeed = police->desiredSpeed = 0;
    car->_speed = 0;
    // Six frames cover the 0.2 s from the first ray hit to its crash, which takes the one life.
    Step(6);
    EXPECT_TRUE(car->crashedBool);
    EXPECT_EQ(police->lives, 4);
    // Each frame's ray starts another crash; each one throws the car 0.2 s after its start (frames where the
    // slow motion switches may see two or none).
    int throws = 0;
    for (int frame = 0; frame < 10; ++frame) {
        // A throw sets the constraints to None, so freezing them again before each frame makes
        // every new throw visible and countable.
        car->rg->constraints = engine::RigidbodyConstraints::FreezeAll;
        Step();
        if (car->rg->constraints == engine::RigidbodyConstraints::None) ++throws;
    }
    EXPECT_GE(throws, 7);
    // Lets the crashes still waiting out their delay finish, to show that none of them takes a
    // second life.
    StepSeconds(1);
    EXPECT_EQ(police->lives, 4);
}
