// A label above a character keeps reading the way the camera looks while the character turns.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/render/camera.h"
#include "src/scenery/look_at_camera.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;

class LookAtCameraTest : public test::WorldTest {};

// Takes the length of the difference, so one tolerance of 1e-4 covers all three axes together.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR((a - b).Magnitude(), 0, 1e-4) << what;
}

TEST_F(LookAtCameraTest, FacesTheCameraWhateverItsParentDoes) {
    engine::SceneObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().SetPosition({0, 20, -14});
    cameraObject->transform().LookAt({0, 0, 0});

    engine::SceneObject* character = engine::CreateObject("Officer");
    // As a child of the character the label inherits each turn, and only the component can undo
    // it.
    engine::SceneObject* label = engine::CreateObject("Canvas", character);
    label->transform().SetLocalPosition({0, 2.9f, 0});
    label->AddComponent<LookAtCamera>();

    for (float heading : {0.0f, 90.0f, 200.0f}) {
        character->transform().SetRotation(engine::Quat::Euler(0, heading, 0));
        Step();
        // The label has to match the camera's own directions, not point at its position, so it
        // stays parallel to the screen wherever the character stands. Forward and up together fix
        // the whole rotation; forward alone would allow a roll.
        ExpectNear(label->transform().forward(), cameraObject->transform().forward(), "forward");
        ExpectNear(label->transform().up(), cameraObject->transform().up(), "up");
    }
}

}  // namespace
