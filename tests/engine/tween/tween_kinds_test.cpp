// What each kind of tween does to its value: end values, relative ends, shapes on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/registry.h"
#include "tween_fixture.h"

using namespace engine;

namespace {

// A component with one field of every tweened type, and an accessor pair.
class Gauge : public Component {
public:
    // No fields are registered: the tweens reach them through member pointers, not by name.
    static void Reflect(ClassBuilder<Gauge>&) {}
    // Together with SetLevel this serves the form of tween::To that takes a getter and a setter
    // instead of a field.
    float level() const { return level_; }
    void SetLevel(float v) { level_ = v; }

    float f = 0;
    int i = 0;
    Vec2 v2;
    Vec3 v3;
    Color c = Color::White();
    Quat q;

private:
    float level_ = 0;
};
ENGINE_REGISTER(Gauge, "Gauge");

bool Near(Vec3 a, Vec3 b, float tol = 1e-4f) { return Vec3::Distance(a, b) <= tol; }

class TweenKinds : public test::TweenTest {
protected:
    // A child under a moved, turned and scaled parent, so world and local values differ.
    Transform& MakeChild() {
        // The parent's scale of 2 puts the child's local height 2 at world height 4, so a tween
        // that mixed up the two spaces would end in the wrong place.
        Transform& parent = MakeTransform("parent");
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalRotation(Quat::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        Transform& child = MakeTransform("child", &parent.object());
        child.SetLocalPosition({1, 2, 3});
        return child;
    }
};

// One row of the table below. `make` starts the tween and returns its handle, so the loop can
// attach its own callbacks; `atEnd` judges the transform afterwards.
struct KindCase {
    const char* name;
    std::function<TweenHandle(Transform&)> make;  // a 0.5 s tween
    std::function<bool(const Transform&)> atEnd;
};

}  // namespace

TEST_F(TweenKinds, EveryTransformKindEndsOnItsEndValueAndCompletesOnce) {
    const Quat yawBack = Quat::Euler(0, -180, 0);
    // Relative ends add to the child's local start (1, 2, 3): 150 on y ends at 152 and -20 on z at
    // -17. Punches and shakes must return to the start. Local values are compared exactly, while
    // world positions get a tolerance because they pass through the parent's rotation and scale.
    const KindCase cases[] = {
        {"Move", [](Transform& t) { return tween::Move(t, {5, 6, 7}, 0.5f); },
         [](const Transform& t) { return Near(t.position(), {5, 6, 7}); }},
        {"LocalMove", [](Transform& t) { return tween::LocalMove(t, {4, 5, 6}, 0.5f); },
         [](const Transform& t) { return t.localPosition() == Vec3(4, 5, 6); }},
        {"LocalMoveX", [](Transform& t) { return tween::LocalMoveX(t, -3, 0.5f); },
         [](const Transform& t) { return t.localPosition() == Vec3(-3, 2, 3); }},
        {"LocalMoveY relative", [](Transform& t) { return tween::LocalMoveY(t, 150, 0.5f).SetRelative(); },
         [](const Transform& t) { return t.localPosition() == Vec3(1, 152, 3); }},
        {"LocalMoveZ relative", [](Transform& t) { return tween::LocalMoveZ(t, -20, 0.5f).SetRelative(); },
         [](const Transform& t) { return t.localPosition() == Vec3(1, 2, -17); }},
        {"LocalMove relative", [](Transform& t) { return tween::LocalMove(t, {1, 1, 1}, 0.5f).SetRelative(); },
         [](const Transform& t) { return t.localPosition() == Vec3(2, 3, 4); }},
        {"Rotate Euler", [](Transform& t) { return tween::Rotate(t, Vec3(0, -180, 0), 0.5f); },
         [yawBack](const Transform& t) { return Quat::Angle(t.rotation(), yawBack) < 0.05f; }},
        {"LocalRotate", [yawBack](Transform& t) { return tween::LocalRotate(t, yawBack, 0.5f); },
         [yawBack](const Transform& t) { return Quat::Angle(t.localRotation(), yawBack) < 0.05f; }},
        {"LocalRotate relative", [](Transform& t) { return tween::LocalRotate(t, Vec3(0, 30, 0), 0.5f).SetRelative(); },
         [](const Transform& t) { return Quat::Angle(t.localRotation(), Quat::Euler(0, 30, 0)) < 0.05f; }},
        {"Scale", [](Transform& t) { return tween::Scale(t, Vec3(3, 2, 1), 0.5f); },
         [](const Transform& t) { return t.localScale() == Vec3(3, 2, 1); }},
        {"Scale to 0", [](Transform& t) { return tween::Scale(t, 0, 0.5f); },
         [](const Transform& t) { return t.localScale() == Vec3::Zero(); }},
        {"Jump", [](Transform& t) { return tween::Jump(t, {5, 0, 5}, 5, 1, 0.5f); },
         [](const Transform& t) { return Near(t.position(), {5, 0, 5}); }},
        {"LocalJump", [](Transform& t) { return tween::LocalJump(t, {0, 0.4f, 0}, 2, 1, 0.5f); },
         [](const Transform& t) { return t.localPosition() == Vec3(0, 0.4f, 0); }},
        {"LocalJump relative", [](Transform& t) { return tween::LocalJump(t, {0, 1, 0}, 2, 2, 0.5f).SetRelative(); },
         [](const Transform& t) { return t.localPosition() == Vec3(1, 3, 3); }},
        {"PunchScale", [](Transform& t) { return tween::PunchScale(t, {2, 2, 2}, 0.5f, 10, 1); },
         [](const Transform& t) { return t.localScale() == Vec3::One(); }},
        {"PunchPosition", [](Transform& t) { return tween::PunchPosition(t, {0.5f, 0.5f, 0}, 0.5f, 0, 1); },
         [](const Transform& t) { return t.localPosition() == Vec3(1, 2, 3); }},
        {"ShakePosition", [](Transform& t) { return tween::ShakePosition(t, 0.5f, 10, 10, 90, true); },
         [](const Transform& t) { return t.localPosition() == Vec3(1, 2, 3); }},
        {"Path", [](Transform& t) { return tween::Path(t, {{0, 0, 0}, {3, 0, 4}, {3, 1, 4}}, 0.5f); },
         [](const Transform& t) { return Near(t.position(), {3, 1, 4}); }},
    };
    for (const KindCase& k : cases) {
        // Each case gets a new World, so objects and tweens of the previous one cannot interfere.
        // The pair keeps the calls balanced: the framework has already run SetUp once and will run
        // TearDown once more at the end.
        TearDown();
        SetUp();
        Transform& t = MakeChild();
        int completed = 0, updates = 0;
        TweenHandle h = k.make(t).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
        // 14 frames are about 0.467 s, one frame short of the end, which catches a tween that
        // completes early.
        Step(14);
        EXPECT_EQ(completed, 0) << k.name;
        EXPECT_TRUE(h.IsPlaying()) << k.name;
        Step(1);  // 15 frames of 1/30 s make the 0.5 s
        EXPECT_EQ(completed, 1) << k.name;
        EXPECT_EQ(updates, 15) << k.name;
        EXPECT_TRUE(k.atEnd(t)) << k.name << ": at " << t.localPosition().x << ", " << t.localPosition().y << ", "
                                << t.localPosition().z;
        EXPECT_FALSE(h.IsActive()) << k.name;
        // Running past the end shows that a finished tween neither completes again nor writes to
        // its target any more.
        Step(5);
        EXPECT_EQ(completed, 1) << k.name;
        EXPECT_TRUE(k.atEnd(t)) << k.name << " stays put";
    }
}

TEST_F(TweenKinds, ValueTweensOfEveryTypeReachTheirEnd) {
    Gauge* g = CreateObject("gauge")->AddComponent<Gauge>();
    // A start other than identity makes the rotation tween read its real starting value.
    g->q = Quat::Euler(0, 10, 0);
    const Quat turned = Quat::Euler(30, 60, 0);
    tween::To(*g, &Gauge::f, 2.5f, 0.5f);
    tween::To(*g, &Gauge::i, 7, 0.5f);
    tween::To(*g, &Gauge::v2, Vec2(-1, 4), 0.5f);
    // OutBack passes its end on the way, yet the exact comparison below still requires it to land
    // on -28.
    tween::To(*g, &Gauge::v3, Vec3(0, -28, 3), 0.5f).SetEase(Ease::OutBack);
    tween::To(*g, &Gauge::c, Color::Grey(), 0.5f);
    tween::To(*g, &Gauge::q, turned, 0.5f).SetEase(Ease::InOutSine);
    tween::To(*g, &Gauge::level, &Gauge::SetLevel, 0.4f, 0.5f);
    // 7 frames are about 0.233 s, so the value must lie strictly between start and end; 8 more
    // make the full 0.5 s.
    Step(7);
    EXPECT_GT(g->f, 0);
    EXPECT_LT(g->f, 2.5f);
    Step(8);
    EXPECT_EQ(g->f, 2.5f);
    EXPECT_EQ(g->i, 7);
    EXPECT_EQ(g->v2, Vec2(-1, 4));
    EXPECT_EQ(g->v3, Vec3(0, -28, 3));
    EXPECT_EQ(g->c, Color::Grey());
    EXPECT_EQ(g->q, turned);
    EXPECT_EQ(g->level(), 0.4f);
}

TEST_F(TweenKinds, IntegerTweensRoundTowardTheirEndOnEveryStep) {
    for (int end : {100, -100}) {
        int shown = 0;
        std::vector<int> steps;
        // The callbacks capture locals of this loop body by reference. The 30 frames below finish
        // the 1 s tween before those locals go out of scope.
        tween::To([&] { return shown; },
                  [&](int v) {
                      shown = v;
                      steps.push_back(v);
                  },
                  end, 1.0f)
            .SetEase(Ease::Linear);
        Step(30);
        // One write per frame is expected. Stopping here on a wrong count also keeps front() and
        // back() from being called on an empty list.
        ASSERT_EQ(steps.size(), 30u);
        // A third of a unit per frame: the first step already shows 4 (or -4), never 3.
        EXPECT_EQ(steps.front(), end / 25) << end;
        EXPECT_EQ(steps.back(), end);
        for (size_t k = 1; k < steps.size(); ++k)
            EXPECT_TRUE(end > 0 ? steps[k] >= steps[k - 1] : steps[k] <= steps[k - 1]) << end << " step " << k;
    }
}

TEST_F(TweenKinds, StartValuesAndRelativeEndsAreReadWhenTheDelayEnds) {
    Transform& badge = MakeTransform("badge");
    Transform& other = MakeTransform("other");
    float level = 1;
    tween::LocalMoveY(badge, 150, 0.5f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
    tween::To([&] { return level; }, [&](float v) { level = v; }, 3.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    tween::LocalMove(other, {0, 0, 10}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    // 10 frames are a third of a second, so the 0.5 s delays are still running when the values are
    // changed by hand below.
    Step(10);
    badge.SetLocalPosition({0, 10, 0});  // moved during the delay
    level = 2;
    other.SetLocalPosition({0, 0, 5});
    Step(10);  // 1/6 s past the delay
    // A sixth of a second is a third of this 0.5 s tween: 50 of the 150 is added to the new start
    // 10. The other two run for 1 s, so they have covered a sixth of the way from their changed
    // starts.
    EXPECT_NEAR(badge.localPosition().y, 10 + 150.0f / 3, 1e-3);
    EXPECT_NEAR(level, 2 + 1.0f / 6, 1e-4);
    EXPECT_NEAR(other.localPosition().z, 5 + 5.0f / 6, 1e-4);
    // That makes 45 frames, or 1.5 s: the delay plus the longest tween. The badge ends at 10 + 150
    // = 160, not at the 150 its old start would give.
    Step(25);
    EXPECT_EQ(badge.localPosition().y, 160);
    EXPECT_EQ(level, 3);
}

TEST_F(TweenKinds, OneAxisMovesLeaveTheOtherAxesToOtherTweens) {
    Transform& text = MakeTransform("text");
    // The y move ends well before the x move. If either wrote the whole position, it would undo
    // the other's axis, and the final (20, 75, 0) would not come out.
    tween::LocalMoveY(text, 75, 0.33f).SetRelative();
    tween::LocalMoveX(text, 20, 0.5f).SetRelative();
    Step(20);
    EXPECT_EQ(text.localPosition(), Vec3(20, 75, 0));
}

TEST_F(TweenKinds, RotationsTakeTheShortWay) {
    Transform& ship = MakeTransform("ship");
    ship.SetLocalRotation(Quat::Euler(0, 10, 0));
    tween::LocalRotate(ship, Vec3(0, 350, 0), 1.0f).SetEase(Ease::Linear);
    // From 10 to 350 degrees the short way is 20 degrees backwards, so half way stands at 0. The
    // long way would stand at 180. The check accepts both sides of the wrap at 360.
    Step(15);
    const float yaw = ship.localEulerAngles().y;
    EXPECT_TRUE(yaw < 0.5f || yaw > 359.5f) << "through north, not south: " << yaw;
}

TEST_F(TweenKinds, JumpsHopAboveTheStraightLineAndLandExactly) {
    Transform& one = MakeTransform("one");
    Transform& two = MakeTransform("two");
    tween::Jump(one, {10, 0, 0}, 5, 1, 1.0f).SetEase(Ease::Linear);
    tween::LocalJump(two, {10, 2, 0}, 3, 2, 1.0f).SetEase(Ease::Linear);
    const double dt = 1.0 / 120;
    // The straight line is at y = 0.5 after a quarter of the way to 2, and the hop adds its full
    // height 3. Small steps of 1/120 s still add up to exactly 30 frames per quarter.
    Step(30, dt);  // a quarter: the top of the first of two hops
    EXPECT_TRUE(Near(two.localPosition(), {2.5f, 0.5f + 3, 0}, 1e-2f)) << two.localPosition().y;
    Step(30, dt);  // half way: the top of the only hop, and the touch-down between two
    EXPECT_TRUE(Near(one.position(), {5, 5, 0}, 1e-2f)) << one.position().y;
    EXPECT_TRUE(Near(two.localPosition(), {5, 1, 0}, 1e-2f)) << two.localPosition().y;
    Step(30, dt);
    EXPECT_TRUE(Near(two.localPosition(), {7.5f, 1.5f + 3, 0}, 1e-2f)) << two.localPosition().y;
    Step(30, dt);
    EXPECT_EQ(one.position(), Vec3(10, 0, 0));
    EXPECT_EQ(two.localPosition(), Vec3(10, 2, 0));
}

TEST_F(TweenKinds, PunchesSwingBothWaysAndSettleExactlyOnTheStart) {
    Transform& elastic = MakeTransform("elastic");
    Transform& stiff = MakeTransform("stiff");
    tween::PunchScale(elastic, {2, 2, 2}, 1.0f, 10, 1).SetEase(Ease::Linear);
    tween::PunchPosition(stiff, {0, 1, 0}, 1.0f, 3, 0).SetEase(Ease::Linear);
    float most = 1, least = 1, lowest = 0, highest = 0;
    // 299 of 300 frames leave the tweens unfinished, so the extremes come from the swing itself
    // and not from the final reset.
    for (int k = 0; k < 299; ++k) {
        Step(1, 1.0 / 300);
        most = std::max(most, elastic.localScale().x);
        least = std::min(least, elastic.localScale().x);
        lowest = std::min(lowest, stiff.localPosition().y);
        highest = std::max(highest, stiff.localPosition().y);
    }
    // The scale starts at 1 and the punch adds 2, so a full swing would reach 3.
    EXPECT_GT(most, 2.9f);    // the first swing reaches nearly the whole punch
    EXPECT_LT(least, 0.2f);   // and elasticity 1 swings back nearly as far past the start
    EXPECT_GT(highest, 0.9f);
    EXPECT_EQ(lowest, 0.0f);  // elasticity 0 never goes past the start
    // Two frames rather than one cross the end for certain even if the added-up time falls
    // slightly short of 1 s.
    Step(2, 1.0 / 300);
    EXPECT_EQ(elastic.localScale(), Vec3::One());
    EXPECT_EQ(stiff.localPosition(), Vec3::Zero());
}

TEST_F(TweenKinds, ShakesStayWithinTheirStrengthAndEndOnTheStart) {
    Transform& marker = MakeTransform("marker");
    marker.SetLocalPosition({4, 5, 6});
    Vec2 anchored{100, 200};
    tween::ShakePosition(marker, 1.0f, 10, 10, 90, false);
    // The same shake on a plain Vec2 through a getter and a setter. It passes true as its last
    // argument, and only this one is checked for fading.
    tween::Shake([&] { return anchored; }, [&](Vec2 v) { anchored = v; }, 1.0f, 10, 10, 90, true);
    float farthest = 0, farthest2 = 0, late2 = 0;
    // 29 frames stop just before the end. From k = 24 on, five sixths of the time has passed, so
    // the fading shake must have become small.
    for (int k = 0; k < 29; ++k) {
        Step();
        farthest = std::max(farthest, Vec3::Distance(marker.localPosition(), {4, 5, 6}));
        const float d2 = (anchored - Vec2(100, 200)).Magnitude();
        farthest2 = std::max(farthest2, d2);
        if (k >= 24) late2 = std::max(late2, d2);
    }
    // The lower bound proves that the marker really shakes; staying at the start would satisfy the
    // upper bound alone.
    EXPECT_GT(farthest, 5);
    EXPECT_LE(farthest, 10 + 1e-3);
    EXPECT_GT(farthest2, 5);
    EXPECT_LE(farthest2, 10 + 1e-3);
    EXPECT_LT(late2, 2.5f) << "fading out";
    Step();
    EXPECT_EQ(marker.localPosition(), Vec3(4, 5, 6));
    EXPECT_EQ(anchored, Vec2(100, 200));
}

TEST_F(TweenKinds, PathsRunThroughTheirWaypointsAtAnEvenSpeed) {
    Transform& heli = MakeTransform("heli");
    // The legs are 10, 10 and 20 long, 40 in 2 s, so each 15 frames cover 10. With equal time per
    // leg instead, the first check would find it at x = 7.5.
    tween::Path(heli, {{10, 0, 0}, {10, 0, 10}, {10, 20, 10}}, 2.0f).SetEase(Ease::Linear);
    Step(15);  // a quarter of 40 m
    EXPECT_TRUE(Near(heli.position(), {10, 0, 0}, 1e-3f));
    Step(15);
    EXPECT_TRUE(Near(heli.position(), {10, 0, 10}, 1e-3f));
    Step(15);
    EXPECT_TRUE(Near(heli.position(), {10, 10, 10}, 1e-3f));
    Step(15);
    EXPECT_EQ(heli.position(), Vec3(10, 20, 10));
}
