/*
 * Runs small rigid body scenes step by step and compares the resulting positions, velocities and
 * sleep states with values worked out by hand. The fixture lays a ground whose top is at y = 0,
 * and tests add bodies through the rig builders or take a weightless one high above it. The usual
 * path is to set up the body, call Step with a fixed frame time, then read the transform and the
 * Rigidbody. Forces and kinematic moves are given before a Step because it is the step that
 * carries them out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_rig.h"
#include "support/world_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class Dynamics : public test::WorldTest {
protected:
    void SetUp() override {
        // The base set-up runs before the ground is created, so that there is a world to create it
        // in.
        WorldTest::SetUp();
        // Centred at -0.5 and 1 thick, so its top is y = 0 and a body at rest sits at its own half
        // height.
        ground = Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, false, Body::None);
    }
    // The object must have a Rigidbody: the pointer is dereferenced without a check.
    static Rigidbody& BodyOf(SceneObject* o) { return *o->GetComponent<Rigidbody>(); }
    static Vec3 At(SceneObject* o) { return o->transform().position(); }
    // A dynamic body without gravity, far above everything.
    Rigidbody& Floating(float mass = 1) {
        // Each call spawns at the same point, so a test that keeps several of these bodies must
        // move them apart before the next Step, or they start out overlapping.
        Rigidbody& b = BodyOf(Sphere("Float", {0, 50, 0}, 0.5f, false, Body::Dynamic));
        b.useGravity = false;
        b.mass = mass;
        return b;
    }
    SceneObject* ground = nullptr;
};

// Sets the body's horizontal velocity every frame, as the minigame cars do.
struct Driver : Component {
    Vec3 speed;
    void OnUpdate() override {
        Rigidbody* b = GetComponent<Rigidbody>();
        // The vertical speed is passed through unchanged, so gravity and ground contact still
        // decide the height.
        b->SetVelocity({speed.x, b->velocity().y, speed.z});
    }
};

}  // namespace

TEST_F(Dynamics, BodiesFallAndComeToRestOnBoxes) {
    Box("Crate", {0, 1, 0}, {2, 2, 2}, false, Body::None);  // top at y = 2
    SceneObject* box = Box("Falling", {0, 6, 0}, {1, 1, 1}, false, Body::Dynamic);
    SceneObject* ball = Sphere("Ball", {5, 3, 0}, 0.5f, false, Body::Dynamic);
    Step(15, 0.02);
    // 15 steps of 0.02 s are 0.3 s, a fall of 0.44 m from y = 6 to about 5.56; the 0.05 allows for
    // the error of stepping.
    EXPECT_LT(At(box).y, 6 - 0.5f * 9.81f * 0.3f * 0.3f + 0.05f) << "falls under gravity";
    Step(150, 0.02);
    // The crate's top at 2 plus the box's half height of 0.5.
    EXPECT_NEAR(At(box).y, 2.5f, 0.01f);
    EXPECT_NEAR(At(box).x, 0, 1e-3f);
    EXPECT_NEAR(At(ball).y, 0.5f, 0.01f);
    EXPECT_LT(BodyOf(box).velocity().Magnitude(), 0.05f);
    EXPECT_TRUE(BodyOf(box).IsSleeping()) << "at rest long enough to sleep";
    EXPECT_TRUE(BodyOf(ball).IsSleeping());
    EXPECT_NEAR(Quat::Angle(box->transform().rotation(), Quat::Identity()), 0, 0.5f) << "landed flat, stays flat";

    // Taking the crate away wakes the box, which falls to the ground.
    Destroy(FindObject("Crate"));
    Step(1, 0.02);
    EXPECT_FALSE(BodyOf(box).IsSleeping());
    Step(100, 0.02);
    EXPECT_NEAR(At(box).y, 0.5f, 0.01f);
}

TEST_F(Dynamics, TiltedBodiesToppleOntoAFaceAndSleep) {
    SceneObject* box = Box("Box", {0, 3, 0}, {1, 1, 1}, false, Body::Dynamic);
    box->transform().SetEulerAngles({30, 10, 20});
    SceneObject* pole = Capsule("Pole", {-3, 2, 0}, 0.3f, 2, false, Body::Dynamic);
    pole->transform().SetEulerAngles({0, 0, 80});
    Step(200, 0.02);
    EXPECT_TRUE(BodyOf(box).IsSleeping());
    EXPECT_NEAR(At(box).y, 0.5f, 0.01f);
    // World up seen from the box's own axes. With a face flat on the ground it lies along one of
    // those axes, so the largest component is 1; balanced on an edge it would be about 0.71.
    Vec3 up = Quat::Inverse(box->transform().rotation()) * Vec3::Up();
    EXPECT_NEAR(std::fmax(std::fabs(up.x), std::fmax(std::fabs(up.y), std::fabs(up.z))), 1, 1e-3f) << "a face down";
    EXPECT_TRUE(BodyOf(pole).IsSleeping());
    // On its side the centre is one radius above the ground; standing on an end it would be far
    // higher.
    EXPECT_NEAR(At(pole).y, 0.3f, 0.01f) << "lying on its side";
}

TEST_F(Dynamics, ForceModesChangeVelocityAsDocumented) {
    struct ModeCase {
        ForceMode mode;
        Vec3 push;
        Vec3 expected;  // velocity change for a 2 kg body in one 0.02 s step
    };
    // With 2 kg and 0.02 s: Force gives 100 / 2 x 0.02 = 1, Acceleration leaves out the mass and
    // gives 100 x 0.02 = 2, Impulse leaves out the time and gives 4 / 2 = 2, and VelocityChange
    // uses neither.
    const ModeCase cases[] = {
        {ForceMode::Force, {100, 0, 0}, {1, 0, 0}},
        {ForceMode::Acceleration, {100, 0, 0}, {2, 0, 0}},
        {ForceMode::Impulse, {0, 4, 0}, {0, 2, 0}},
        {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& b = Floating(2);
        Vec3 start = At(&b.object());
        b.AddForce(c.push, c.mode);
        Step(1, 0.02);
        EXPECT_NEAR(Vec3::Distance(b.velocity(), c.expected), 0, 1e-4f);
        // The step moves the body with its new velocity, not the old one or the average: for Force
        // that is 1 m/s x 0.02 s = 0.02 m.
        EXPECT_NEAR(Vec3::Distance(At(&b.object()) - start, c.expected * 0.02f), 0, 1e-5f);
        // The next case spawns its body at the same point, so this one has to go first.
        Destroy(&b.object());
    }
    Rigidbody& kinematic = Floating();
    kinematic.isKinematic = true;
    kinematic.AddForce({10, 0, 0}, ForceMode::VelocityChange);
    Step(1, 0.02);
    EXPECT_EQ(kinematic.velocity(), Vec3::Zero()) << "kinematic bodies ignore forces";
}

TEST_F(Dynamics, RunawayForcesStopAtTheSpeedLimitAndEverythingStaysFinite) {
    Rigidbody& b = Floating(0.001f);
    // Close to the largest float (about 3.4e38), so squaring it for a length would overflow to
    // infinity.
    b.AddForce({3e38f, -3e38f, 0}, ForceMode::VelocityChange);
    b.AddTorque({0, 3e38f, 0}, ForceMode::VelocityChange);
    // Raises the body's own spin limit out of the way, leaving kMaxAngularSpeed as the cap that
    // has to hold.
    b.maxAngularVelocity = 1e30f;
    Step(30, 0.02);
    // The limit applies to each axis separately: both x and y reach it, so the overall speed is
    // above kMaxSpeed.
    EXPECT_EQ(b.velocity(), Vec3(Rigidbody::kMaxSpeed, -Rigidbody::kMaxSpeed, 0));
    EXPECT_LE(std::fabs(b.angularVelocity().y), Rigidbody::kMaxAngularSpeed);
    const Vec3 p = At(&b.object());
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, 30 * 0.02f * Rigidbody::kMaxSpeed, 1) << "it moved at the limit, not at infinity";
}

TEST_F(Dynamics, DragSlowsLinearAndAngularMotion) {
    Rigidbody& b = Floating();
    b.drag = 1;
    b.angularDrag = 1;
    b.SetVelocity({10, 0, 0});
    b.SetAngularVelocity({0, 5, 0});
    Step(50, 0.02);
    // Each step divides the speed by 1 + drag x 0.02 = 1.02, so 50 steps leave 10 x 0.3715 = 3.715
    // m/s. A continuous decay would give 3.679, which is outside the tolerance.
    float expected = 10 * std::pow(1 / 1.02f, 50.0f);
    EXPECT_NEAR(b.velocity().x, expected, 1e-3f);
    EXPECT_NEAR(b.angularVelocity().y, expected / 2, 1e-3f);
}

TEST_F(Dynamics, ExplosionPushesAwayFallsOffAndLifts) {
    Rigidbody& near = Floating();
    near.object().transform().SetPosition({2, 50, 0});
    Rigidbody& lifted = Floating();
    lifted.object().transform().SetPosition({0, 50, 2});
    Rigidbody& outside = Floating();
    outside.object().transform().SetPosition({0, 50, -6});
    const Vec3 centre{0, 50, 0};
    for (Rigidbody* b : {&near, &outside}) b->AddExplosionForce(10, centre, 5, 0, ForceMode::Impulse);
    lifted.AddExplosionForce(10, centre, 5, 2, ForceMode::Impulse);
    EXPECT_NEAR(Vec3::Distance(near.velocity(), {6, 0, 0}), 0, 1e-4f) << "10 x (1 - 2/5) straight away";
    EXPECT_EQ(outside.velocity(), Vec3::Zero()) << "beyond the radius";
    // The falloff uses the distance to the real centre, 2, which gives 6. The lowered centre is
    // 2.83 away and would give only about 4.3, so lowering changes the direction alone.
    EXPECT_NEAR(lifted.velocity().Magnitude(), 6, 1e-4f);
    EXPECT_NEAR(lifted.velocity().y, lifted.velocity().z, 1e-4f) << "centre lowered by 2 at distance 2: 45 degrees up";
    Step(10, 0.02);
    EXPECT_GT(At(&near.object()).x, 2.5f);
}

TEST_F(Dynamics, TorqueImpulsesSpinUpToTheLimit) {
    Rigidbody& b = Floating();
    b.AddRelativeTorque({1200, 1200, 1200}, ForceMode::Impulse);
    Step(1, 0.02);
    // The limit is on the length of the spin vector, not on each axis, unlike the linear speed
    // limit.
    EXPECT_NEAR(b.angularVelocity().Magnitude(), b.maxAngularVelocity, 1e-3f);
    EXPECT_GT(Quat::Angle(b.transform().rotation(), Quat::Identity()), 5.0f);
}

TEST_F(Dynamics, ConstraintsFreezeAxesUntilLifted) {
    SceneObject* car = Box("Car", {0, 3, 0}, {1, 1, 2}, false, Body::Dynamic);
    Rigidbody& b = BodyOf(car);
    b.constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                    RigidbodyConstraints::FreezeRotation;
    // The x speed and the torque below both act on frozen axes and must have no effect, while z
    // stays free and covers 5 m in the 1 s of steps.
    b.SetVelocity({4, 0, 5});
    b.AddTorque({0, 100, 0}, ForceMode::Impulse);
    Step(50, 0.02);
    EXPECT_NEAR(At(car).x, 0, 1e-5f);
    EXPECT_NEAR(At(car).y, 3, 1e-5f) << "gravity cannot move a frozen axis";
    EXPECT_NEAR(At(car).z, 5, 0.01f);
    EXPECT_EQ(car->transform().rotation(), Quat::Identity());
    b.constraints = RigidbodyConstraints::None;
    // The 2.5 m drop takes about 0.71 s, so 1 s is enough to land.
    Step(50, 0.02);
    EXPECT_NEAR(At(car).y, 0.5f, 0.01f) << "falls to the ground once free";
}

TEST_F(Dynamics, CarsDrivenByVelocityRollOverTheGround) {
    SceneObject* car = Box("Car", {0, 0.5f, 0}, {1, 1, 2}, false, Body::Dynamic);
    // Keeps friction at the ground from tipping the car while it is driven.
    BodyOf(car).constraints = RigidbodyConstraints::FreezeRotation;
    car->AddComponent<Driver>()->speed = {0, 0, 10};
    Step(30);  // 1 s
    EXPECT_NEAR(At(car).y, 0.5f, 0.01f);
    EXPECT_NEAR(At(car).z, 10, 0.3f) << "friction between frames costs a little";
    EXPECT_NEAR(At(car).x, 0, 1e-3f);
}

TEST_F(Dynamics, FrictionStopsSlidingAndBouncinessBounces) {
    SceneObject* slider = Box("Slider", {0, 0.5f, 0}, {1, 1, 1}, false, Body::Dynamic);
    BodyOf(slider).SetVelocity({5, 0, 0});
    SceneObject* ball = Sphere("Ball", {10, 3, 0}, 0.5f, false, Body::Dynamic);
    ball->GetComponent<Collider>()->bounciness = 0.9f;
    ground->GetComponent<Collider>()->bounciness = 0.9f;
    float highest = 0, lowest = 10;
    bool bounced = false;
    for (int i = 0; i < 100; ++i) {
        Step(1, 0.02);
        lowest = std::fmin(lowest, At(ball).y);
        // Upward motion counts as a bounce only once the ball has been near the ground. Tracking
        // the peak from then on keeps the starting height of 3 out of it.
        if (lowest < 0.6f && BodyOf(ball).velocity().y > 0) bounced = true;
        if (bounced) highest = std::fmax(highest, At(ball).y);
    }
    // Sliding 5 m/s against friction 0.6 stops after about 25 / (2 x 0.6 x 9.81) = 2.1 m.
    EXPECT_LT(BodyOf(slider).velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(At(slider).x, 2.1f, 0.3f);
    EXPECT_TRUE(bounced);
    // Speed scaled by 0.9 means height scaled by 0.81: 2.5 m becomes about 2 m, a centre near y =
    // 2.5.
    EXPECT_GT(highest, 1.5f) << "a 0.9 bounce from 2.5 m up rises most of the way";
}

TEST_F(Dynamics, MovingBodiesPushEachOther) {
    Rigidbody& cue = Floating();
    Rigidbody& target = Floating();
    target.object().transform().SetPosition({2, 50, 0});
    cue.SetVelocity({5, 0, 0});
    // The surfaces are 1 m apart, so at 5 m/s they meet after 0.2 s, 10 of the 25 steps. Equal
    // masses that stay together then share the 5 m/s as 2.5 each.
    Step(25, 0.02);
    EXPECT_NEAR(cue.velocity().x + target.velocity().x, 5, 1e-3f) << "momentum is kept";
    EXPECT_GT(target.velocity().x, 2.4f) << "no bounciness: they go on together";
    EXPECT_GE(target.velocity().x, cue.velocity().x);
    EXPECT_GT(At(&target.object()).x - At(&cue.object()).x, 1.0f - 0.01f) << "no longer overlapping";
}

TEST_F(Dynamics, KinematicMovesApplyInThePhysicsStepAndSleepingHolds) {
    SceneObject* mover = Box("Mover", {0, 5, 0}, {1, 1, 1}, false, Body::Kinematic);
    BodyOf(mover).MovePosition({3, 5, 0});
    BodyOf(mover).MoveRotation(Quat::Euler(0, 90, 0));
    EXPECT_EQ(At(mover), Vec3(0, 5, 0)) << "not before the step";
    Step(1, 0.02);
    EXPECT_NEAR(Vec3::Distance(At(mover), {3, 5, 0}), 0, 1e-5f);
    EXPECT_NEAR(Quat::Angle(mover->transform().rotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);

    SceneObject* held = Sphere("Held", {0, 10, 5}, 0.5f, false, Body::Dynamic);
    BodyOf(held).Sleep();
    Step(10, 0.02);
    EXPECT_TRUE(BodyOf(held).IsSleeping());
    EXPECT_EQ(At(held), Vec3(0, 10, 5));
    BodyOf(held).WakeUp();
    Step(10, 0.02);
    EXPECT_LT(At(held).y, 10);
}
