#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/time/time.h"
#include "nav_fixture.h"

using namespace engine;
using test::NavTest;

namespace {

constexpr float kDt = 1.0f / 30;

float Speed2D(Vec3 v) { return std::hypot(v.x, v.z); }

// Degrees between the object's forward and its travel, both flattened.
float FacingError(const NavAgent& agent) {
    Vec3 f = agent.transform().forward(), v = agent.velocity();
    return Vec3::Angle({f.x, 0, f.z}, {v.x, 0, v.z});
}

class NavAgents : public NavTest {
protected:
    // Steps until the agent has come to rest near its goal; returns the seconds it took.
    float WalkUntilResting(NavAgent& agent, float maxSeconds = 20) {
        int frames = StepUntil([&] { return Speed2D(agent.velocity()) < 1e-3f && !agent.pathPending() &&
                                            agent.remainingDistance() < agent.stoppingDistance + 0.2f; },
                               static_cast<int>(maxSeconds / kDt));
        return frames * kDt;
    }
};

}  // namespace

TEST_F(NavAgents, ReachesItsDestinationAroundTheWallAtItsSpeedFacingItsTravel) {
    NavAgent* agent = SpawnAgent({-10, 0, 0});
    const Vec3 goal(10, 0, 0);
    const float pathLength = mesh().CalculatePath({-10, 0, 0}, goal).Length();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), kNavInfinity) << "unknown until planned";
    Step();
    EXPECT_NEAR(agent->remainingDistance(), pathLength, 0.5f);

    float maxTurn = 0, maxSpeed = 0;
    int movingFrames = 0, facingFrames = 0;
    Quat lastRotation = agent->transform().rotation();
    int frames = 1;
    for (; frames < 20 * 30; ++frames) {
        const Vec3 before = agent->transform().position();
        Step();
        const Vec3 at = agent->transform().position();
        ASSERT_FALSE(InsideWallClearance(at)) << "frame " << frames;
        EXPECT_EQ(at, agent->nextPosition());
        maxSpeed = std::max(maxSpeed, Distance2D(before, at) / kDt);
        maxTurn = std::max(maxTurn, Quat::Angle(lastRotation, agent->transform().rotation()));
        lastRotation = agent->transform().rotation();
        if (Speed2D(agent->velocity()) > 1.0f) {
            ++movingFrames;
            if (FacingError(*agent) < 10) ++facingFrames;
        }
        if (Speed2D(agent->velocity()) < 1e-3f && agent->remainingDistance() < 0.05f) break;
    }
    const float seconds = frames * kDt;
    const float cruise = pathLength / agent->speed;
    // Cruise time, plus speeding up and braking (v / 2a each) and a little for the turns.
    EXPECT_GE(seconds, cruise);
    EXPECT_LE(seconds, cruise + agent->speed / agent->acceleration + 0.5f);
    EXPECT_LE(maxSpeed, agent->speed * 1.02f);
    EXPECT_LT(Distance2D(agent->transform().position(), goal), 0.05f);
    EXPECT_LE(maxTurn, agent->angularSpeed * kDt + 0.01f) << "turns no faster than its angular speed";
    EXPECT_GT(facingFrames, movingFrames * 8 / 10) << "faces its travel except while turning at corners";
}

TEST_F(NavAgents, StopsAtItsStoppingDistanceAndReportsIt) {
    for (float stopping : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(stopping);
        NavAgent* agent = SpawnAgent({-10, 0, -12});
        agent->stoppingDistance = stopping;
        const Vec3 goal(10, 0, -12);
        ASSERT_TRUE(agent->SetDestination(goal));
        const float seconds = WalkUntilResting(*agent);
        const float cruise = (20 - stopping) / agent->speed;
        EXPECT_GE(seconds, cruise);
        EXPECT_LE(seconds, cruise + agent->speed / agent->acceleration + 0.3f);
        EXPECT_NEAR(Distance2D(agent->transform().position(), goal), stopping, 0.1f);
        EXPECT_NEAR(agent->remainingDistance(), stopping, 0.1f);
        // And it stays there.
        const Vec3 rest = agent->transform().position();
        Step(30);
        EXPECT_LT(Distance2D(agent->transform().position(), rest), 1e-3f);
        Destroy(&agent->object());
        Step();
    }
}

TEST_F(NavAgents, IsStoppedHoldsItOnItsPathAndZeroVelocityStopsAtOnce) {
    NavAgent* agent = SpawnAgent({-10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    Step(30);
    ASSERT_GT(Speed2D(agent->velocity()), 3.0f);

    agent->isStopped = true;
    Step(15);  // braking from 3.5 m/s at 8 m/s^2 takes under half a second
    EXPECT_LT(Speed2D(agent->velocity()), 1e-3f);
    const Vec3 held = agent->transform().position();
    const float remaining = agent->remainingDistance();
    Step(60);
    EXPECT_LT(Distance2D(agent->transform().position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f) << "the path is kept while stopped";

    agent->isStopped = false;
    Step(15);
    EXPECT_GT(Speed2D(agent->velocity()), 1.0f);
    agent->SetVelocity(Vec3::Zero());
    EXPECT_EQ(agent->velocity(), Vec3::Zero());
    const Vec3 before = agent->transform().position();
    Step();
    // From rest it can only have gained acceleration x dt of speed.
    EXPECT_LE(Distance2D(agent->transform().position(), before), agent->acceleration * kDt * kDt + 1e-4f);

    WalkUntilResting(*agent);
    EXPECT_LT(Distance2D(agent->transform().position(), {10, 0, -12}), 0.1f);
}

TEST_F(NavAgents, DisablingRemovesItAndEnablingAddsItWhereItStands) {
    NavAgent* agent = SpawnAgent({-10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    Step(30);
    ASSERT_EQ(nav().agentCount(), 1);

    agent->SetEnabled(false);
    EXPECT_EQ(nav().agentCount(), 0);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->velocity(), Vec3::Zero());
    EXPECT_FALSE(agent->SetDestination({0, 0, -15}));
    const Vec3 left = agent->transform().position();
    Step(30);
    EXPECT_EQ(agent->transform().position(), left) << "a disabled agent does not move its object";

    agent->transform().SetPosition({5, 0, -15});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(Distance2D(agent->nextPosition(), {5, 0, -15}), 1e-3f);
    EXPECT_FALSE(agent->hasPath()) << "its old destination went with the crowd entry";
    ASSERT_TRUE(agent->SetDestination({5, 0, -9}));
    WalkUntilResting(*agent);
    EXPECT_LT(Distance2D(agent->transform().position(), {5, 0, -9}), 0.1f);

    // Deactivating the object does the same as disabling the component.
    agent->object().SetActive(false);
    EXPECT_EQ(nav().agentCount(), 0);
    agent->object().SetActive(true);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavAgents, PlacementSnapsNearbyAgentsAndRefusesFarOnes) {
    NavAgent* near = SpawnAgent({21, 0.5f, 3}, nullptr, "near");  // just past the edge, a little high
    NavAgent* far = SpawnAgent({30, 0, 3}, nullptr, "far");
    Step();
    EXPECT_TRUE(near->isOnNavMesh());
    EXPECT_TRUE(mesh().IsOnMesh(near->transform().position())) << "moved onto the mesh";
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_FALSE(far->SetDestination({0, 0, -12}));
    EXPECT_EQ(far->transform().position(), Vec3(30, 0, 3));
}

TEST_F(NavAgents, TimeScaleZeroStandsThemStill) {
    NavAgent* agent = SpawnAgent({-10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    Step(15);
    Time::SetTimeScale(0);
    const Vec3 paused = agent->transform().position();
    Step(30);
    EXPECT_EQ(agent->transform().position(), paused);
    Time::SetTimeScale(0.5f);
    Step(30);
    const float halfSpeedTravel = Distance2D(agent->transform().position(), paused);
    EXPECT_NEAR(halfSpeedTravel, agent->speed * 0.5f, 0.3f) << "one second at half time goes about half as far";
}

TEST_F(NavAgents, MovesAChildOfATurnedScaledSpawnPoint) {
    SceneObject* spawn = world->graph().FindByPath("/SpawnPoint", nullptr);
    ASSERT_NE(spawn, nullptr);
    NavAgent* agent = SpawnAgent({-10, 0, 10}, spawn);
    ASSERT_GT(Vec3::Dot(agent->transform().forward(), Vec3::Right()), 0.99f) << "it starts facing the parent's way";
    const Vec3 goal(-16, 0, 15);
    ASSERT_TRUE(agent->SetDestination(goal));
    WalkUntilResting(*agent);
    EXPECT_LT(Distance2D(agent->transform().position(), goal), 0.1f);
    EXPECT_EQ(spawn->transform().position(), Vec3(-10, 0, 10)) << "the parent stays put";
    const Vec3 travel = (goal - Vec3(-10, 0, 10)).Normalized();
    EXPECT_GT(Vec3::Dot(agent->transform().forward(), travel), 0.99f) << "turned to where it went";
}

TEST_F(NavAgents, AgentsAvoidEachOther) {
    // Head on along one line: without avoidance they would meet in the middle.
    NavAgent* a = SpawnAgent({-6, 0, -12}, nullptr, "a");
    NavAgent* b = SpawnAgent({6, 0, -12}, nullptr, "b");
    ASSERT_TRUE(a->SetDestination({6, 0, -12}));
    ASSERT_TRUE(b->SetDestination({-6, 0, -12}));
    float closest = 1e9f;
    for (int i = 0; i < 10 * 30; ++i) {
        Step();
        closest = std::min(closest, Distance2D(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, (a->radius + b->radius) * 0.9f);
    EXPECT_LT(Distance2D(a->transform().position(), {6, 0, -12}), 0.2f);
    EXPECT_LT(Distance2D(b->transform().position(), {-6, 0, -12}), 0.2f);
}

TEST_F(NavAgents, CrowdGrowsAndSurvivesAMeshRebuild) {
    NavCrowdSettings small;
    small.initialCapacity = 2;
    nav().SetCrowdSettings(small);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(SpawnAgent({-10, 0, -8.0f - 2 * i}));
    for (NavAgent* agent : agents) {
        ASSERT_TRUE(agent->isOnNavMesh());
        ASSERT_TRUE(agent->SetDestination(agent->transform().position() + Vec3(20, 0, 0)));
    }
    Step(30);
    // Taking the wall away rebuilds the mesh and remakes the crowd under the walking agents.
    world->graph().FindByPath("/Wall", nullptr)->SetActive(false);
    Step();
    EXPECT_EQ(nav().stats().recastBuilds, 2);
    for (NavAgent* agent : agents) {
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_TRUE(agent->hasPath() || agent->pathPending()) << "destination requested again";
    }
    Step(8 * 30);
    for (NavAgent* agent : agents) {
        const Vec3 goal = agent->destination();
        EXPECT_LT(Distance2D(agent->transform().position(), goal), 0.2f) << agent->object().name();
    }
}
