/*
 * Walks NavAgent components over the fixture's mesh and checks their motion against its geometry
 * and against simple timing sums. The tests spawn agents, give them destinations and step the
 * world; paths are planned during steps, not inside SetDestination. Single agents cover speed,
 * turning, stopping, pausing, disabling and placement. Groups cover avoidance, crowd growth, a
 * mesh rebuild and the planning limit per step. Distances are mostly measured flat, so that small
 * height differences do not count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/time/time.h"
#include "nav_fixture.h"

using namespace engine;
using test::NavTest;

namespace {

// Length of one default frame. The frame counts below rest on it: Step(30) is one second.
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
        // Low speed alone is also true before an agent sets off, so the path must be planned and
        // the goal near as well. The 0.2 is slack on top of the stopping distance.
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
    // Planned separately on the mesh, this length is the yardstick for both the remaining distance
    // and the travel time.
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
    // Starts at 1 because the step that planned the path has already been taken.
    int frames = 1;
    for (; frames < 20 * 30; ++frames) {
        const Vec3 before = agent->transform().position();
        Step();
        const Vec3 at = agent->transform().position();
        // Checked in every frame, since a corner cut through the wall would not show in the final
        // position.
        ASSERT_FALSE(InsideWallClearance(at)) << "frame " << frames;
        EXPECT_EQ(at, agent->nextPosition());
        maxSpeed = std::max(maxSpeed, Distance2D(before, at) / kDt);
        // Keeps the largest turn within a single frame, to compare with angularSpeed x kDt further
        // down.
        maxTurn = std::max(maxTurn, Quat::Angle(lastRotation, agent->transform().rotation()));
        lastRotation = agent->transform().rotation();
        // The direction of a very small velocity says little, so facing is judged only above 1
        // m/s.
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
    // Speeding up and braking cost v / 2a each, together v / a: 3.5 / 8 is about 0.44 s. The extra
    // 0.5 s is for corners.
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
        // The line at z -12 is 20 m long and passes clear of the wall. Stopping 2.5 m short leaves
        // 17.5 m, or 5 s at 3.5 m/s.
        const float cruise = (20 - stopping) / agent->speed;
        EXPECT_GE(seconds, cruise);
        EXPECT_LE(seconds, cruise + agent->speed / agent->acceleration + 0.3f);
        EXPECT_NEAR(Distance2D(agent->transform().position(), goal), stopping, 0.1f);
        // The remaining distance is measured to the goal itself, so at rest it reads the stopping
        // distance and not zero.
        EXPECT_NEAR(agent->remainingDistance(), stopping, 0.1f);
        // And it stays there.
        const Vec3 rest = agent->transform().position();
        Step(30);
        EXPECT_LT(Distance2D(agent->transform().position(), rest), 1e-3f);
        // Removed before the next round, which spawns at the same point and would otherwise share
        // the mesh with this agent.
        Destroy(&agent->object());
        Step();
    }
}

TEST_F(NavAgents, IsStoppedHoldsItOnItsPathAndZeroVelocityStopsAtOnce) {
    NavAgent* agent = SpawnAgent({-10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    Step(30);
    // One second is enough to reach cruising speed, so the braking below starts from a real walk.
    ASSERT_GT(Speed2D(agent->velocity()), 3.0f);

    agent->isStopped = true;
    Step(15);  // braking from 3.5 m/s at 8 m/s^2 takes under half a second
    EXPECT_LT(Speed2D(agent->velocity()), 1e-3f);
    const Vec3 held = agent->transform().position();
    const float remaining = agent->remainingDistance();
    // Two more seconds show that a held agent neither creeps forward nor loses its path.
    Step(60);
    EXPECT_LT(Distance2D(agent->transform().position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f) << "the path is kept while stopped";

    agent->isStopped = false;
    Step(15);
    EXPECT_GT(Speed2D(agent->velocity()), 1.0f);
    // Unlike isStopped, which brakes over several frames, this takes effect at once, and the
    // destination remains.
    agent->SetVelocity(Vec3::Zero());
    EXPECT_EQ(agent->velocity(), Vec3::Zero());
    const Vec3 before = agent->transform().position();
    // From rest the bound is 8 / 900, about 0.009 m. An agent that had kept even 1 m/s would cover
    // 0.033 m and fail.
    Step();
    // From rest it can only have gained acceleration x dt of speed.
    EXPECT_LE(Distance2D(agent->transform().position(), before), agent->acceleration * kDt * kDt + 1e-4f);

    // No new SetDestination is needed: the agent finishes the walk it was given at the start.
    WalkUntilResting(*agent);
    EXPECT_LT(Distance2D(agent->transform().position(), {10, 0, -12}), 0.1f);
}

TEST_F(NavAgents, DisablingRemovesItAndEnablingAddsItWhereItStands) {
    NavAgent* agent = SpawnAgent({-10, 0, -12});
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    Step(30);
    ASSERT_EQ(nav().agentCount(), 1);

    // The checks that follow come without a step, so leaving the crowd has to happen inside
    // SetEnabled.
    agent->SetEnabled(false);
    EXPECT_EQ(nav().agentCount(), 0);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->velocity(), Vec3::Zero());
    EXPECT_FALSE(agent->SetDestination({0, 0, -15}));
    const Vec3 left = agent->transform().position();
    Step(30);
    EXPECT_EQ(agent->transform().position(), left) << "a disabled agent does not move its object";

    // Moved while disabled, so enabling must take the place from the transform and not from where
    // the agent left the crowd.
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
    // A refused agent leaves its object where it was instead of pulling it to the nearest mesh.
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
    // 30 frames are one second of real time but half a second of scaled time, so 3.5 m/s covers
    // about 1.75 m.
    Time::SetTimeScale(0.5f);
    Step(30);
    const float halfSpeedTravel = Distance2D(agent->transform().position(), paused);
    EXPECT_NEAR(halfSpeedTravel, agent->speed * 0.5f, 0.3f) << "one second at half time goes about half as far";
}

TEST_F(NavAgents, MovesAChildOfATurnedScaledSpawnPoint) {
    SceneObject* spawn = world->graph().FindByPath("/SpawnPoint", nullptr);
    ASSERT_NE(spawn, nullptr);
    // The agent starts at the parent's own position. Its world motion has to be converted through
    // the parent's turn and scale, and an error there would miss the goal.
    NavAgent* agent = SpawnAgent({-10, 0, 10}, spawn);
    ASSERT_GT(Vec3::Dot(agent->transform().forward(), Vec3::Right()), 0.99f) << "it starts facing the parent's way";
    const Vec3 goal(-16, 0, 15);
    ASSERT_TRUE(agent->SetDestination(goal));
    WalkUntilResting(*agent);
    EXPECT_LT(Distance2D(agent->transform().position(), goal), 0.1f);
    EXPECT_EQ(spawn->transform().position(), Vec3(-10, 0, 10)) << "the parent stays put";
    // The travel is (-6, 0, 5), about 140 degrees away from the starting direction along +x, so
    // the final facing cannot be left over from the spawn.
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
        // The smallest gap over the whole walk is kept, since the agents are far apart again by
        // the end.
        closest = std::min(closest, Distance2D(a->transform().position(), b->transform().position()));
    }
    // Allows an overlap of a tenth of the combined radii.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.9f);
    EXPECT_LT(Distance2D(a->transform().position(), {6, 0, -12}), 0.2f);
    EXPECT_LT(Distance2D(b->transform().position(), {-6, 0, -12}), 0.2f);
}

TEST_F(NavAgents, CrowdGrowsAndSurvivesAMeshRebuild) {
    NavCrowdSettings small;
    // Six agents against room for two force the crowd to grow while agents are already in it.
    small.initialCapacity = 2;
    nav().SetCrowdSettings(small);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(SpawnAgent({-10, 0, -8.0f - 2 * i}));
    for (NavAgent* agent : agents) {
        ASSERT_TRUE(agent->isOnNavMesh());
        // Each goal is 20 m along +x from its agent, so the six walk in parallel lanes 2 m apart.
        ASSERT_TRUE(agent->SetDestination(agent->transform().position() + Vec3(20, 0, 0)));
    }
    Step(30);
    // Taking the wall away rebuilds the mesh and remakes the crowd under the walking agents.
    world->graph().FindByPath("/Wall", nullptr)->SetActive(false);
    Step();
    // The first build and the one caused by removing the wall. A higher count would mean needless
    // rebuilds.
    EXPECT_EQ(nav().stats().recastBuilds, 2);
    for (NavAgent* agent : agents) {
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_TRUE(agent->hasPath() || agent->pathPending()) << "destination requested again";
    }
    // 20 m at 3.5 m/s take about 5.7 s, so eight more seconds leave room for the interruption.
    Step(8 * 30);
    for (NavAgent* agent : agents) {
        const Vec3 goal = agent->destination();
        EXPECT_LT(Distance2D(agent->transform().position(), goal), 0.2f) << agent->object().name();
    }
}

TEST_F(NavAgents, ACrowdSentToOnePointQueuesAroundItWithoutOverlappingOrCrossingTheWall) {
    // Sixteen agents left of the wall, one goal right of it: they squeeze past the wall's ends and gather.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 16; ++i) {
        // A 4 x 4 grid with 2 m spacing; i / 4 is an integer division that picks the row. Agent 6
        // stands at x -16 + 4 = -12, z -3 + 2 = -1.
        NavAgent* agent = SpawnAgent({-16.0f + 2 * static_cast<float>(i % 4), 0, -3.0f + 2 * static_cast<float>(i / 4)});
        agent->stoppingDistance = 1;
        agents.push_back(agent);
    }
    const Vec3 goal(10, 0, 0);
    for (NavAgent* agent : agents) ASSERT_TRUE(agent->SetDestination(goal));

    float closest = 1e9f;
    for (int frame = 0; frame < 20 * 30; ++frame) {
        if (frame == 90) {
            // Leaving mid-walk, and a newcomer taking a freed slot, must not disturb the others' neighbours.
            agents[0]->SetEnabled(false);
            Destroy(&agents[1]->object());
        }
        if (frame == 91) {
            NavAgent* newcomer = SpawnAgent({-16, 0, -3}, nullptr, "newcomer");
            newcomer->stoppingDistance = 1;
            ASSERT_TRUE(newcomer->SetDestination(goal));
            // The newcomer takes over the index of the destroyed agent, so the old pointer is out
            // of the list before the checks of this frame.
            agents[1] = newcomer;
        }
        Step();
        for (size_t i = 0; i < agents.size(); ++i) {
            // Agent 0 is left out because it gets disabled, and index 1 is left out at frame 90
            // because its object has just been destroyed. The inner loop starts at i + 1, so it
            // would reach index 1 only from 0 and needs no check of its own.
            if (i == 0 || (i == 1 && frame == 90)) continue;
            const Vec3 p = agents[i]->transform().position();
            ASSERT_TRUE(mesh().IsOnMesh(p)) << "agent " << i << " frame " << frame;
            ASSERT_FALSE(InsideWallClearance(p)) << "agent " << i << " frame " << frame;
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Distance2D(p, agents[j]->transform().position()));
        }
    }
    EXPECT_GT(closest, 0.8f) << "bodies (0.5 m each) may brush but not sink into each other";
    float nearestToGoal = 1e9f;
    for (size_t i = 1; i < agents.size(); ++i) {
        const float d = Distance2D(agents[i]->transform().position(), goal);
        nearestToGoal = std::min(nearestToGoal, d);
        // A little under the stopping distance of 1, so light pushing from behind is accepted but
        // being shoved onto the goal is not.
        EXPECT_GT(d, 0.85f) << "agent " << i << " was not pushed into the goal";
        // Those behind the first cannot reach their stopping distance, so they only have to end up
        // in the cluster.
        EXPECT_LT(d, 6.0f) << "agent " << i << " gathered around the goal";
        EXPECT_LT(Speed2D(agents[i]->velocity()), 0.05f) << "agent " << i << " settled instead of jostling";
    }
    EXPECT_NEAR(nearestToGoal, 1.0f, 0.15f) << "the first ones stop at their stopping distance";
    EXPECT_EQ(Distance2D(agents[0]->transform().position(), agents[0]->nextPosition()), 0) << "the disabled one stays";
}

TEST_F(NavAgents, ChasingAMovingTargetFollowsItAroundTheWallAndStopsShortOfIt) {
    // The target walks up the far side of the wall at 3 m/s; the chaser asks for its place every 0.33 s, so
    // its path's end mostly slides after it, with a fresh plan now and then.
    NavAgent* chaser = SpawnAgent({8, 0, 0});
    chaser->stoppingDistance = 1.5f;
    // Starts at z -8 and is capped at 8. At frame 30 it is at z -5; it arrives after 16 / 3 = 5.33
    // s, frame 160, and stands still from then on.
    auto target = [](int frame) { return Vec3(-8, 0, std::min(-8.0f + 3.0f * static_cast<float>(frame) * kDt, 8.0f)); };
    float worstDetour = 0;
    for (int frame = 0; frame < 15 * 30; ++frame) {
        // Every tenth frame is a request each 0.33 s.
        const bool ask = frame % 10 == 0;
        if (ask) {
            ASSERT_TRUE(chaser->SetDestination(target(frame)));
        }
        Step();
        const Vec3 at = chaser->transform().position();
        ASSERT_FALSE(InsideWallClearance(at)) << "frame " << frame;
        if (ask && chaser->hasPath()) {
            // The slid path stays about as short as a fresh plan.
            const float planned = mesh().CalculatePath(at, target(frame)).Length();
            // The floor of 1 m on the planned length keeps a small absolute difference from
            // becoming a large ratio close to the target.
            worstDetour = std::max(worstDetour, chaser->remainingDistance() / std::max(planned, 1.0f));
        }
    }
    EXPECT_LT(worstDetour, 1.1f);
    // After 15 s the target has long been standing at z 8, so the chaser should rest at its
    // stopping distance of 1.5.
    EXPECT_NEAR(Distance2D(chaser->transform().position(), target(15 * 30)), 1.5f, 0.15f);
    EXPECT_LT(Speed2D(chaser->velocity()), 1e-3f);
}

TEST_F(NavAgents, ACrowdSentOffAtOnceIsPlannedOverAFewSteps) {
    // 40 agents on the far side of the wall, each to its own point: 32 searches a step, the rest next step.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        // Eight columns 1 m apart and five rows 3 m apart. The goals differ by 0.5 m in z, so no
        // two agents ask for the same path.
        NavAgent* agent = SpawnAgent({-16.0f + static_cast<float>(i % 8), 0, -15.0f + 3 * static_cast<float>(i / 8)});
        ASSERT_TRUE(agent->SetDestination({12, 0, -10.0f + 0.5f * static_cast<float>(i)}));
        agents.push_back(agent);
    }
    // Counts anew on each call, so the same lambda can be read before and after each step.
    auto pending = [&] {
        return std::count_if(agents.begin(), agents.end(), [](const NavAgent* a) { return a->pathPending(); });
    };
    // SetDestination only files the request; no path has been searched yet.
    EXPECT_EQ(pending(), 40);
    Step();
    // 32 of the 40 were planned in this step, which leaves 8 for the next.
    EXPECT_EQ(pending(), 8);
    Step();
    EXPECT_EQ(pending(), 0);
    for (NavAgent* agent : agents) EXPECT_TRUE(agent->hasPath());
}
