/*
 * Converts a fixed size in reference pixels into a local scale, from the world height the camera
 * shows at the plate's depth and the parent's world scale.
 */
#include "src/scenery/screen_sized_plate.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/vec.h"
#include "engine/render/camera.h"

void ScreenSizedPlate::Reflect(engine::ClassBuilder<ScreenSizedPlate>& c) {
    c.Field("pixelsPerUnit", &ScreenSizedPlate::pixelsPerUnit);
}
ENGINE_REGISTER(ScreenSizedPlate, "ScreenSizedPlate");

void ScreenSizedPlate::OnLateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Transform& view = camera->transform();
    // The world height the screen shows at the plate's depth.
    float shown = 2 * camera->orthographicSize;
    if (!camera->orthographic) {
        // Depth runs along the view direction, so plates at the screen's edge match those in the
        // centre. At depth 10 and 60 degrees, about 11.55 units are shown.
        const float depth = engine::Vec3::Dot(transform().position() - view.position(), view.forward());
        if (depth <= camera->nearClipPlane) return;
        shown = 2 * depth * std::tan(camera->fieldOfView * engine::kDeg2Rad / 2);
    }
    const float scale = pixelsPerUnit * shown / kReferenceHeight;
    const engine::Transform* parent = transform().parent();
    const float parentScale = parent ? parent->lossyScale().y : 1;
    if (parentScale == 0) return;
    const float local = scale / parentScale;
    // Skips the write when the change is negligible.
    if (std::fabs(transform().localScale().y - local) > 1e-6f * local) transform().SetLocalScale({local, local, local});
}
