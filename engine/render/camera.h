// Camera: what the front end renders the scene from, and the world-to-screen projection game code uses to
// place overlay UI (bubbles, floating texts) over world positions.
//
// The camera looks along its object's +z (up = its +y), ignoring the object's scale; the aspect ratio is the
// screen's. Screen points are pixels with the origin at the bottom-left; viewport points run 0..1 over the
// screen. In both, z is the distance in front of the camera along its forward axis: negative means behind it,
// and then x and y are mirrored and meaningless. The main camera is the first active, enabled camera on an
// object tagged "MainCamera" (looked up each time among the enabled cameras, so a switched camera is found at
// once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/math/quat.h"

namespace engine {

template <class C>
class ClassBuilder;

/// Which layers a camera draws. In data: a bit mask number, a list of layer names, or every layer but some:
/// {"except": [layer names]} (layers added later are drawn too).
struct CullingMask {
    uint32_t bits = 0xffffffffu;
    bool Includes(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u); }
    CullingMask operator|(CullingMask other) const { return {bits | other.bits}; }
    static CullingMask Of(const std::vector<std::string>& layerNames);
    bool operator==(const CullingMask&) const = default;
};

template <>
struct Codec<CullingMask> {
    static bool Read(const Value& v, CullingMask& out, ReadContext& ctx);
    static Value Write(CullingMask m, WriteContext&) { return m.bits; }
};

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    static void Reflect(ClassBuilder<Camera>& c);

    float fieldOfView = 60;       ///< vertical, degrees, 0..180 (perspective)
    float nearClipPlane = 0.3f;   ///< world units, > 0
    float farClipPlane = 1000;    ///< world units, > near
    bool orthographic = false;
    float orthographicSize = 5;   ///< half the view's height, world units (orthographic)
    float depth = 0;              ///< cameras draw in rising depth
    /// Where on the screen it draws: x, y (from the bottom left), width, height, each 0..1 of the screen.
    /// A camera that does not cover the whole screen clears its own rectangle (an inset view).
    Vec4 rect{0, 0, 1, 1};
    CullingMask cullingMask;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  ///< the clear colour

    static Camera* main();
    /// Active, enabled cameras in drawing order: rising depth, then creation order.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

    float aspect() const;  ///< of its rectangle on the screen
    bool FullScreen() const { return rect.x <= 0 && rect.y <= 0 && rect.z >= 1 && rect.w >= 1; }
    Mat4 worldToCameraMatrix() const;
    /// Camera space to GL clip space.
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at viewport (x, y) and distance z in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;

private:
    /// Half the view's height and width at distance z.
    Vec2 HalfExtents(float z) const;
};

}  // namespace engine
