/*
 * Checks how a Transform derives world placement from its parents and what happens when the
 * hierarchy or the values change. Tests build small object trees, set local or world values, then
 * read back the other side. Further tests cover limits on runaway values, refused cycles, activity
 * inherited from a parent, and lookups by path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Rotations leave small rounding errors, so each axis is compared with a tolerance instead of
// exactly.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public test::WorldTest {};

}  // namespace

TEST_F(TransformTest, WorldPlacementFollowsParents) {
    SceneObject* p = CreateObject("p");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    SceneObject* c = CreateObject("c", p);
    c->transform().SetLocalPosition({0, 0, 1});
    // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0,
    // 0), then added to the parent's (10, 0, 0).
    ExpectNear(c->transform().position(), {12, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(c->transform().lossyScale(), {2, 2, 2});
    ExpectNear(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Moving the parent moves the child (cached world values are refreshed).
    p->transform().SetPosition({0, 5, 0});
    ExpectNear(c->transform().position(), {2, 5, 0});
}

TEST_F(TransformTest, RunawayPlacementsStopAtTheLimitAndNaNsNeverGetIn) {
    Transform& t = CreateObject("runaway")->transform();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture logs;
    t.SetLocalPosition({inf, -3e38f, 5});
    // Each axis is limited on its own, so the ordinary 5 passes through unchanged.
    EXPECT_EQ(t.localPosition(), Vec3(Transform::kMaxCoordinate, -Transform::kMaxCoordinate, 5));
    t.SetLocalScale({1e30f, 2, -inf});
    EXPECT_EQ(t.localScale(), Vec3(Transform::kMaxScale, 2, -Transform::kMaxScale));
    // Both setters went over a limit, but only one message is expected.
    EXPECT_EQ(logs.Count(LogLevel::Error, "held at the limit"), 1) << "once per run";
    Vec3 world = t.position();
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y)) << "the world placement stays finite";

    const float nan = std::numeric_limits<float>::quiet_NaN();
#ifdef NDEBUG
    t.SetLocalPosition({nan, 1, 2});
    // x still holds the limit set earlier in this test, which is what the NaN must leave in place;
    // y and z take their new values.
    EXPECT_EQ(t.localPosition(), Vec3(Transform::kMaxCoordinate, 1, 2)) << "a NaN keeps the old component";
    t.SetLocalRotation({nan, 0, 0, 1});
    EXPECT_EQ(t.localRotation(), Quat::Identity());
#else
    // Without NDEBUG a NaN ends the process. The death test runs the call in a child process, so
    // this test carries on.
    EXPECT_DEATH(t.SetLocalPosition({nan, 1, 2}), "must stay a number");
    EXPECT_DEATH(t.SetLocalRotation({nan, 0, 0, 1}), "must stay a number");
#endif
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    SceneObject* p = CreateObject("p");
    p->transform().SetPosition({5, 0, 0});
    SceneObject* a = CreateObject("a");
    a->transform().SetPosition({1, 1, 1});
    // Passing true keeps the world position, so the local one becomes 1 - 5 = -4 on x.
    a->transform().SetParent(&p->transform(), true);
    ExpectNear(a->transform().position(), {1, 1, 1});
    ExpectNear(a->transform().localPosition(), {-4, 1, 1});

    SceneObject* b = CreateObject("b");
    b->transform().SetPosition({1, 1, 1});
    // Passing false keeps the local position, so the world one becomes 5 + 1 = 6 on x.
    b->transform().SetParent(&p->transform(), false);
    ExpectNear(b->transform().localPosition(), {1, 1, 1});
    ExpectNear(b->transform().position(), {6, 1, 1});

    a->transform().SetParent(nullptr);
    // Detaching without the second argument keeps the world position; keeping the local one would
    // give -4 on x.
    ExpectNear(a->transform().position(), {1, 1, 1});
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, CyclesAreRefused) {
    SceneObject* p = CreateObject("p");
    SceneObject* c = CreateObject("c", p);
    LogCapture logs;
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(logs.Count(LogLevel::Error, "own descendant"), 1);
    // A refused change must leave both links as they were, not just the one being set.
    EXPECT_EQ(c->parent(), p);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    SceneObject* off = CreateObject("off");
    off->SetActive(false);
    SceneObject* o = CreateObject("o");
    o->transform().SetParent(&off->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    // The object's own flag is untouched; only the combined state follows the parent.
    EXPECT_TRUE(o->activeSelf());
}

TEST_F(TransformTest, PathsAndChildLookups) {
    SceneObject* root = CreateObject("Root");
    SceneObject* a = CreateObject("A", root);
    SceneObject* b = CreateObject("B", a);
    // Makes the middle object inactive, so the lookups below must also pass through inactive
    // objects.
    a->SetActive(false);
    EXPECT_EQ(b->Path(), "/Root/A/B");
    EXPECT_EQ(root->FindChild("A"), a) << "direct-child lookup includes inactive children";
    EXPECT_EQ(root->FindDescendant("A/B"), b);
    EXPECT_EQ(world->graph().FindByPath("/Root/A/B", nullptr), b);
    // A relative path starts at the given object: the first step up reaches A, the second Root.
    EXPECT_EQ(world->graph().FindByPath("../..", b), root);
    EXPECT_EQ(world->graph().FindByPath("B", a), b);
    EXPECT_EQ(world->graph().FindByPath("/Root/Nope", nullptr), nullptr);
}
