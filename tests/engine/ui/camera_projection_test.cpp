/*
 * Checks how the camera maps between world, viewport and screen, and how cameras are chosen and
 * masked. Screen points are compared with values worked out by hand; viewport points are compared
 * with the matrices and then mapped back. The z of a projected point is its distance along the
 * viewing direction, which the way back needs. The last test loads a scene, switches tags and
 * enabled states, and reads layer names into the mask.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/data/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/screen.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

class CameraProjection : public test::WorldTest {
protected:
    Camera* MakeCamera(Vec3 position, Vec3 euler) {
        SceneObject* o = CreateObject("Camera");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

void ExpectPoint(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST_F(CameraProjection, WorldToScreenPointMatchesHandComputedCases) {
    // 90 degrees: at distance 4 the view is 4 high each way and 4 * aspect wide each way.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    // The half width at distance 4 is 4 * 1080 / 1920 = 2.25, so x = 540 + 540 / 2.25 = 780 and y
    // = 960 + 960 * 2 / 4 = 1440.
    ExpectPoint(cam->WorldToScreenPoint({1, 2, 4}), {540 + 540 * (1 / 2.25f), 960 + 960 * 0.5f, 4}, "portrait");
    ExpectPoint(cam->WorldToScreenPoint({0, 0, 7}), {540, 960, 7}, "on the axis");
    Screen::SetSize(1920, 1080);
    // The same point in a wide view: the half width is 4 * 16 / 9 = 7.11, giving x = 960 + 135 =
    // 1095 and y = 540 + 270 = 810.
    ExpectPoint(cam->WorldToScreenPoint({1, 2, 4}), {960 + 960 * (1 / (4 * 1920.0f / 1080)), 540 + 540 * 0.5f, 4},
                "landscape");
    // The cases below count on the portrait size again.
    Screen::SetSize(1080, 1920);

    cam->orthographic = true;
    cam->orthographicSize = 5;
    // Size 5 is half the view's height, so the half width is 5 * 0.5625 = 2.8125 and the point
    // lands at (732, 1344) whatever its depth.
    ExpectPoint(cam->WorldToScreenPoint({1, 2, 3}), {540 + 540 / (5 * 0.5625f), 960 + 960 * 2 / 5.0f, 3}, "orthographic");

    // Pitched down 45 degrees from (0, 10, -10): the origin is straight ahead, sqrt(200) away.
    cam = MakeCamera({0, 10, -10}, {45, 0, 0});
    cam->fieldOfView = 60;
    ExpectPoint(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, std::sqrt(200.0f)}, "pitched: the origin");
    // At depth 14.142 the half height is 14.142 * tan(30 degrees) = 8.165 and the half width
    // 4.593, so x = 540 + 540 * 3 / 4.593 = 892.73.
    ExpectPoint(cam->WorldToScreenPoint({3, 0, 0}), {892.7265f, 960, std::sqrt(200.0f)}, "pitched: 3 to the right");
    EXPECT_LT(cam->WorldToScreenPoint({0, 20, -20}).z, 0) << "behind the camera";
}

TEST_F(CameraProjection, ViewportPointsAgreeWithTheMatricesAndInvert) {
    Camera* cam = MakeCamera({3, 4, -8}, {20, 30, 5});
    cam->fieldOfView = 50;
    const Vec3 points[] = {{0, 0, 0}, {2, 1, 3}, {-4, 6, 10}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        // The view matrix acts first and the projection second, as the point is multiplied on the
        // right.
        Mat4 clipFromWorld = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (Vec3 p : points) {
            Vec3 v = cam->WorldToViewportPoint(p);
            Vec4 clip = clipFromWorld.Multiply({p.x, p.y, p.z, 1});
            std::string what = std::string(ortho ? "orthographic" : "perspective") + " point " +
                               std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
            // Viewport 0..1 corresponds to -1..1 here, so 0.5 becomes 0. The division by w makes
            // distant things smaller in perspective.
            EXPECT_NEAR(v.x * 2 - 1, clip.x / clip.w, 1e-4) << what << ": what the renderer draws";
            EXPECT_NEAR(v.y * 2 - 1, clip.y / clip.w, 1e-4) << what;
            ExpectPoint(cam->ViewportToWorldPoint(v), p, what + " round trip", 1e-4f);
        }
    }
}

TEST_F(CameraProjection, MainCameraByTagAndCullingMaskFromLayerNames) {
    world->scenes().LoadScene("Fixture_Ui");
    Step();
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->object().name(), "Main Camera");
    // The value 65 checked further down is 1 + 64, so "Enemies" is bit 6 beside bit 0.
    EXPECT_EQ(main->cullingMask.bits, (1u << 0) | (1u << Layers::NameToLayer("Enemies")));
    EXPECT_TRUE(main->cullingMask.Includes(Layers::NameToLayer("Enemies")));
    EXPECT_FALSE(main->cullingMask.Includes(1));

    Camera* second = MakeCamera({}, {});
    // Lower than main's depth, so this camera is listed first although it was created later.
    second->depth = -1;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, main})) << "drawing order: rising depth";
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "a disabled camera is not the main one";
    second->object().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), second) << "found again at once";
    second->object().SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "nor one that lost its tag";
    second->object().SetActive(false);
    second->object().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), nullptr) << "nor one on an inactive object";
    main->SetEnabled(true);
    second->object().SetActive(true);
    EXPECT_EQ(Camera::main(), main) << "of two main cameras, the one created first, whenever each was enabled";

    const FieldInfo* mask = main->classInfo().FindField("cullingMask");
    ReadContext ctx;
    LogCapture log;
    Value names = Value::MakeArray();
    names.PushBack("Default");
    names.PushBack("NoSuchLayer");
    // Keeping just the known name would leave a mask of 1, so the list has to be refused as a
    // whole.
    EXPECT_FALSE(mask->read(mask->declaringClass->Cast(main), names, ctx));
    EXPECT_TRUE(log.Has(LogLevel::Error, "unknown layer \"NoSuchLayer\""));
    EXPECT_EQ(main->cullingMask.bits, 65u) << "a bad list leaves the mask as it was";

    Value enemies = Value::MakeArray();
    enemies.PushBack("Enemies");
    Value except = Value::MakeObject();
    except.Set("except", enemies);
    EXPECT_TRUE(mask->read(mask->declaringClass->Cast(main), except, ctx));
    EXPECT_EQ(main->cullingMask.bits, ~(1u << Layers::NameToLayer("Enemies"))) << "every layer but the named ones";
    // A second key beside "except" makes the object form invalid.
    except.Set("only", Value(1));
    EXPECT_FALSE(mask->read(mask->declaringClass->Cast(main), except, ctx));
    EXPECT_TRUE(log.Has(LogLevel::Error, "{\"except\": [layer names]}"));
}
