/*
 * Loads physics settings and scene objects from fixture folders and checks that the running
 * simulation obeys them. The first test builds its own World on a config folder, reads the
 * settings back through the static Physics calls, then runs frames to see the same layer rules act
 * on contacts. The second uses the shared fixture world, where a loaded scene supplies the bodies
 * and a probe component records the trigger entries that the assertions read. LogCapture is
 * created before the loading, so messages raised meanwhile are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/physics_world.h"
#include "engine/util/log.h"
#include "physics_rig.h"
#include "support/world_fixture.h"

using namespace engine;

TEST(PhysicsConfig, LayerMatrixAndGravityComeFromTheDataFolder) {
    LogCapture logs;
    World world(WorldConfig{IP_TEST_FIXTURES "/physics_config", ""});
    const int player = Layers::NameToLayer("Player"), ragdoll = Layers::NameToLayer("Ragdoll");
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -10, 0));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ragdoll, player));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, ragdoll)) << "both ways";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(ragdoll, ragdoll));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, player));
    EXPECT_EQ(logs.Count(LogLevel::Error, "config/physics.json: field \"ignore[1]\": unknown layer \"NoSuchLayer\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "config/physics.json: field \"ignore[2]\": expected two layer names"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "config/physics.json: field \"speed\": unknown setting"), 1);
    // The total pins the three messages above as the only errors so far.
    EXPECT_EQ(logs.Errors(), 3);

    // The matrix holds for contacts too: a ragdoll piece falls through the player's platform.
    using namespace physics_test;
    Box("Platform", {0, -0.5f, 0}, {10, 1, 10}, false, Body::Kinematic)->SetLayer(player);
    SceneObject* piece = Sphere("Piece", {0, 1, 0}, 0.5f, false, Body::Dynamic);
    piece->SetLayer(ragdoll);
    SceneObject* crate = Sphere("Crate", {3, 1, 0}, 0.5f, false, Body::Dynamic);
    // One second of frames. At gravity 10 a free fall covers about 5 m, taking the piece from y =
    // 1 to about -4, while the crate, whose layer is left as created, lands on the platform top at
    // y = 0.
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 30);
    EXPECT_LT(piece->transform().position().y, -1);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);

    Physics::IgnoreLayerCollision(40, 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "layers are 0..31, not 40 and 1"), 1);
}

namespace {

// Counts trigger entries, from scene data.
class ZoneProbe : public Component {
public:
    static void Reflect(ClassBuilder<ZoneProbe>&) {}
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastVisitor = other.object().name();
    }
    int enters = 0;
    std::string lastVisitor;
};
ENGINE_REGISTER(ZoneProbe, "ZoneProbe");

class PhysicsScene : public test::WorldTest {};

}  // namespace

TEST_F(PhysicsScene, CollidersAndBodiesComeFromSceneData) {
    LogCapture logs;
    world->scenes().LoadScene("Fixture_Physics");
    Step();
    EXPECT_EQ(logs.Errors(), 0);
    SceneObject* crate = FindObject("Crate");
    ASSERT_NE(crate, nullptr);
    Rigidbody* body = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass, 150);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);

    // It drops to the frictionless ground and slides on at 3 m/s into the zone (radius 1.5 scaled by 2).
    Step(60);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
    // 6 m at 3 m/s takes 2 s, which is 100 steps of 0.02 s.
    EXPECT_NEAR(crate->transform().position().z, 3.0f * 2, 1e-3f) << "100 physics steps since the load";
    auto* zone = FindObject("Zone")->GetComponent<ZoneProbe>();
    EXPECT_EQ(zone->enters, 1);
    EXPECT_EQ(zone->lastVisitor, "Crate");

    // The pole starts disabled: rays pass it until it is enabled. It lies along x at height 1.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object()->name(), "Ground");
    FindObject("Pole")->GetComponent<Collider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({6.5f, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object()->name(), "Pole");
    // A ray from y = 5 that stops after 3.75 m hits at y = 1.25, which is 0.25 above the pole's
    // axis.
    EXPECT_NEAR(hit.distance, 3.75f, 1e-4f);
}
