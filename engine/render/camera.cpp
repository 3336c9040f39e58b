/*
 * Reads culling masks from data and converts points between world, viewport and screen space. The
 * conversions share `HalfExtents`, the half size of the view at a given depth: one direction
 * divides by it, the other multiplies. Nothing is cached, so a changed field, transform or screen
 * size counts at the next call. Enabled cameras sit in the current `RenderSystem`'s list, which
 * the static lookups read.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/current.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"

namespace engine {

CullingMask CullingMask::Of(const std::vector<std::string>& layerNames) { return {Layers::MaskOf(layerNames)}; }

namespace {

// Every name is checked before the mask is built, so one unknown layer fails the whole read and
// leaves `bits` untouched.
bool ReadLayerNames(const Value& v, uint32_t& bits, ReadContext& ctx) {
    std::vector<std::string> names;
    if (!Codec<std::vector<std::string>>::Read(v, names, ctx)) return false;
    for (const std::string& n : names)
        if (Layers::NameToLayer(n) < 0) {
            ctx.Error("unknown layer \"" + n + "\"");
            return false;
        }
    bits = Layers::MaskOf(names);
    return true;
}

}  // namespace

bool Codec<CullingMask>::Read(const Value& v, CullingMask& out, ReadContext& ctx) {
    uint32_t bits = 0;
    if (v.IsArray()) {
        if (!ReadLayerNames(v, bits, ctx)) return false;
        out.bits = bits;
        return true;
    }
    if (v.IsObject()) {
        const Value* except = v.Find("except");
        // The size check turns down records with extra keys instead of ignoring them.
        if (!except || v.Size() != 1) {
            ctx.Error("a culling mask record is {\"except\": [layer names]}");
            return false;
        }
        if (!ReadLayerNames(*except, bits, ctx)) return false;
        // Excepting layers 0 and 5 inverts 33 to 0xffffffde, which also sets the bits of layers
        // not yet named.
        out.bits = ~bits;
        return true;
    }
    return Codec<uint32_t>::Read(v, out.bits, ctx);
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor);
}
ENGINE_REGISTER(Camera, "Camera");

void Camera::OnEnable() { Current<RenderSystem>::Get().AddCamera(*this); }
void Camera::OnDisable() { Current<RenderSystem>::Get().RemoveCamera(*this); }

// Takes the first tagged camera in list order, whatever its depth; null when there is none.
Camera* Camera::main() {
    for (Camera* c : Current<RenderSystem>::Get().cameras())
        if (c->object().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // A copy, so sorting leaves the render system's own list in its order.
    std::vector<Camera*> out = Current<RenderSystem>::Get().cameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::aspect() const {
    Vec2 s = Screen::size();
    float h = s.y * rect.w;
    // On a 1920 x 1080 screen, a rectangle half as wide and full height gives 960 / 1080, about
    // 0.89. A height of zero gives 1 instead of a division by zero.
    return h > 0 ? s.x * rect.z / h : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
    if (orthographic) return Mat4::Orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec2 Camera::HalfExtents(float z) const {
    // At 60 degrees and z = 10 the half height is 10 * tan(30°), about 5.77. A negative z makes it
    // negative, which mirrors points behind a perspective camera.
    float halfHeight = orthographic ? orthographicSize : z * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vec2 half = HalfExtents(view.z);
    // Maps -h..h to 0..1, so v = h / 2 gives 0.75. A zero extent, as in the perspective camera's
    // own plane, gives the middle.
    auto axis = [](float v, float h) { return h != 0 ? 0.5f + 0.5f * v / h : 0.5f; };
    return {axis(view.x, half.x), axis(view.y, half.y), view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec2 s = Screen::size();
    // With rect x and width both 0.5 on 1920 pixels, viewport x 0.5 lands at 0.75 * 1920 = 1440.
    return {(rect.x + v.x * rect.z) * s.x, (rect.y + v.y * rect.w) * s.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec2 half = HalfExtents(viewport.z);
    Vec3 view{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
    // Uses only position and rotation, as the view matrix does, so the object's scale stays out of
    // both directions.
    return transform().position() + transform().rotation() * view;
}

}  // namespace engine
