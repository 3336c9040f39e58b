/*
 * Checks ray and overlap queries against one fixed row of colliders that the fixture builds before
 * each test. A table drives the single-hit ray cases, and separate tests cover moved objects, the
 * order of several hits and sphere overlaps. The expected distances follow from the positions and
 * sizes in SetUp, so moving an object there means working out the numbers again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_rig.h"
#include "support/world_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Along +z at height 1: a trigger, a box, a sphere, a capsule and a box on layer 8, over a ground box.
class Queries : public test::WorldTest {
protected:
    // The base SetUp runs before the first object is built. The creation order matters too,
    // because the overlap test expects its results in that order.
    void SetUp() override {
        WorldTest::SetUp();
        Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, false, Body::None);
        Sphere("Trigger", {0, 1, 2.5f}, 1, true, Body::None);
        Box("Box", {0, 1, 5}, {1, 1, 1}, false, Body::None);
        // The one object here with a Rigidbody, which the test of the reported body relies on.
        Sphere("Ball", {0, 1, 10}, 1, false, Body::Kinematic);
        Capsule("Pole", {0, 1, 15}, 0.5f, 3, false, Body::None);
        Box("Layered", {0, 1, 20}, {1, 1, 1}, false, Body::None)->SetLayer(8);
    }
};

// One ray and its expected result; distance and normal are not read when hit is nullptr.
struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    uint32_t mask;
    const char* hit;  // nullptr: a miss
    float distance;
    Vec3 normal;
};

}  // namespace

TEST_F(Queries, RaycastFindsTheNearestSolidCollider) {
    const uint32_t all = Physics::kAllLayers, no8 = ~(1u << 8);
    // Distances run to the near surface: the box at z = 5 with size 1 starts at 4.5, and the ball
    // at z = 10 with radius 1 starts at 9, so a ray from z = 7 meets it after 2. That stays 2 for
    // the direction {0, 0, 3}, since distance is in world units and not in multiples of the
    // direction.
    const RayCase cases[] = {
        {"trigger on the way is ignored", {0, 1, 0}, {0, 0, 1}, 100, all, "Box", 4.5f, {0, 0, -1}},
        {"direction need not be unit", {0, 1, 7}, {0, 0, 3}, 100, all, "Ball", 2, {0, 0, -1}},
        {"too short", {0, 1, 7}, {0, 0, 1}, 1.5f, all, nullptr, 0, {}},
        {"capsule side", {3, 1, 15}, {-1, 0, 0}, 100, all, "Pole", 2.5f, {1, 0, 0}},
        {"capsule cap", {0, 6, 15}, {0, -1, 0}, 100, all, "Pole", 3.5f, {0, 1, 0}},
        {"layer in the mask", {0, 1, 17}, {0, 0, 1}, 100, all, "Layered", 2.5f, {0, 0, -1}},
        {"layer masked out", {0, 1, 17}, {0, 0, 1}, 100, no8, nullptr, 0, {}},
        {"down onto the ground", {30, 5, 30}, {0, -1, 0}, 100, all, "Ground", 5, {0, 1, 0}},
        {"starting inside a collider skips it", {0, 1, 5}, {0, 0, 1}, 100, all, "Ball", 4, {0, 0, -1}},
        {"pointing away", {0, 1, -1}, {0, 0, -1}, 100, all, nullptr, 0, {}},
        {"no direction", {0, 1, 0}, {0, 0, 0}, 100, all, nullptr, 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, hit, c.mask);
        // An assertion, because the checks below read hit, which means nothing after a miss.
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.object()->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(hit.normal, c.normal), 0, 1e-4f);
        // Normalized first, so {0, 0, 3} with distance 2 gives a point 2 units along and not 6.
        Vec3 along = c.direction.Normalized() * c.distance;
        EXPECT_NEAR(Vec3::Distance(hit.point, c.origin + along), 0, 1e-4f);
    }
}

TEST_F(Queries, RaysSeeObjectsWhereCodeJustMovedThemAndReportTheirBody) {
    SceneObject* ball = FindObject("Ball");
    // With radius 1 the ball now starts at z = 2, in front of the box at 4.5. The query has to use
    // this new position at once.
    ball->transform().SetPosition({0, 1, 3});  // no physics step in between
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object(), ball);
    EXPECT_EQ(hit.rigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
    // Switching the collider off also counts without a step, so the same ray goes on to the box.
    ball->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object()->name(), "Box");
}

TEST_F(Queries, RaycastAllIsNearestFirst) {
    std::vector<std::string> names;
    // The ray runs at y = 1, parallel to the ground's top at y = 0, so Ground is not in the list.
    // The default mask includes layer 8.
    for (const RaycastHit& h : Physics::RaycastAll({0, 1, 0}, {0, 0, 1})) names.push_back(h.object()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Ball", "Pole", "Layered"}));
}

TEST_F(Queries, OverlapSphereListsSolidCollidersInCreationOrder) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->object().name());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 5}, 0.6f)), (std::vector<std::string>{"Box"}));
    // This sphere reaches down to y = -0.3 and forward to z = 5, so it touches both the ground and
    // the box; the one before stops at y = 0.4 and misses the ground.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 3.7f}, 1.3f)), (std::vector<std::string>{"Ground", "Box"}))
        << "the trigger it also touches is left out";
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 20}, 0.6f, ~(1u << 8)).empty());
}
