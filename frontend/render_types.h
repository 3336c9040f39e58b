// What one frame's drawing shares: the counters tests and benchmarks read, the light set and the camera.
#pragma once

#include "engine/math/quat.h"

namespace engine {
class Camera;
}

namespace frontend {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;     ///< every glDraw* call of the frame
    int meshInstances = 0;  ///< mesh renderers drawn (summed over cameras)
    int particles = 0;
    int uiQuads = 0;
};

/// The scene's lights as the shaders take them. Without a directional light the colour below lights the
/// scene from the direction a new scene's sun has.
struct Lighting {
    static constexpr int kMaxPointLights = 4;
    engine::Vec3 direction;              ///< the way the light travels (normalised)
    engine::Vec3 color{1, 0.96f, 0.9f};  ///< colour x intensity
    engine::Vec3 ambient{0.34f, 0.36f, 0.42f};
    int pointCount = 0;
    engine::Vec4 pointPositionRange[kMaxPointLights];  ///< xyz position, w range
    engine::Vec3 pointColor[kMaxPointLights];          ///< colour x intensity
};

/// One camera's view for a pass.
struct View {
    const engine::Camera* camera = nullptr;
    engine::Mat4 viewProjection;
    engine::Vec3 position;
    engine::Vec3 forward;
    engine::Vec3 right;
    engine::Vec3 up;
    float viewportWidth = 1;   ///< pixels
    float viewportHeight = 1;  ///< pixels
};

View MakeView(const engine::Camera& camera, float viewportWidth, float viewportHeight);

}  // namespace frontend
