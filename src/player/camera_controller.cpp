/*
 * Turns the arrow keys into a move on the x-z plane each frame and adds it to the object's
 * position, leaving the height unchanged.
 */
#include "src/player/camera_controller.h"

#include "engine/input/input.h"
#include "engine/time/time.h"

namespace {

/// -1 while `negative` is held, else +1 while `positive` is, else 0.
float Axis(const engine::Input& input, const char* negative, const char* positive) {
    // The negative key wins when both are held: Left and Right together move left.
    if (input.GetKey(negative)) return -1;
    return input.GetKey(positive) ? 1.0f : 0.0f;
}

}  // namespace

void CameraController::Reflect(engine::ClassBuilder<CameraController>& c) {
    c.Field("movementspeed", &CameraController::movementspeed);
}
ENGINE_REGISTER(CameraController, "CameraController");

void CameraController::OnUpdate() {
    const engine::Input& input = engine::Input::Current();
    engine::Vec3 move{Axis(input, "Left", "Right"), 0, Axis(input, "Down", "Up")};
    // Scaling by frame time keeps the speed independent of frame rate: at speed 5, a 0.02 s frame
    // moves 0.1 units.
    transform().SetPosition(transform().position() + move * engine::Time::DeltaTime() * movementspeed);
}
