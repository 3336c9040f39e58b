// SceneRenderer: draws the scene's mesh renderers through a camera.
//
// Collect gathers, once per frame, every enabled renderer on an active object with a mesh: its world
// matrix, its first material's look (colour x "_TintColor", grey-out "_EffectAmount") and its outline. Draw
// then draws the ones on the camera's layers: opaque renderers grouped by mesh into instanced draws (a
// thousand crates sharing the box cost one call), outlines as inverted hulls pushed out by a fixed number of
// screen pixels, then translucent renderers far to near. Faces are culled by the engine's winding (front =
// clockwise seen from the front); translucent renderers are drawn from both sides.
//
// Looks that data picks: a material with a "_TintColor" property is unlit (the fog plane's shader: its
// colour is tint x vertex colour, vertex alpha is the density); a renderer is translucent when its colour
// or its mesh's vertex colours have alpha below 1. Outlines come from an enabled Outline component on the
// object or an ancestor (its width in pixels at the 1080 x 1920 reference, its colour or highlight colour),
// else from the material's "_OutlineWidth" (same unit) in "_OutlineColor" (black when missing).
#pragma once

#include <vector>

#include "engine/math/quat.h"
#include "frontend/gl_object.h"
#include "frontend/mesh_cache.h"
#include "frontend/render_types.h"

namespace engine {
class SceneGraph;
class Renderer;
}  // namespace engine

namespace frontend {

class SceneRenderer {
public:
    /// False (logged) when a shader does not build.
    bool Init();

    void Collect(const engine::SceneGraph& graph);
    void Draw(const View& view, const Lighting& lighting, RenderStats& stats);

    MeshCache& meshes() { return meshes_; }
    /// Renderers gathered by the last Collect.
    size_t collected() const { return items_.size(); }

private:
    struct Item {
        GpuMesh* mesh = nullptr;
        engine::Mat4 model;
        engine::Color color;
        float effect = 0;
        bool unlit = false;
        bool translucent = false;
        bool mirrored = false;
        int layer = 0;
        float outlineWidth = 0;  ///< reference pixels; 0 = none
        engine::Color outlineColor;
        engine::Vec3 center;     ///< world centre of the mesh bounds
    };
    /// Per-instance data, as the vertex shader reads it.
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  ///< x grey-out, y unlit, z outline width in pixels
        float normal[9];  ///< normal matrix, column-major
    };

    void Gather(const engine::Renderer& renderer);
    /// Draws `items[first, last)`, which share a mesh, as one instanced call.
    void DrawRun(const std::vector<const Item*>& items, size_t first, size_t last, RenderStats& stats);
    void UseMeshProgram(const View& view, const Lighting& lighting);

    MeshCache meshes_;
    std::vector<Item> items_;
    std::vector<Instance> instances_;
    StreamBuffer instanceBuffer_;
    size_t instanceOffset_ = 0;  ///< instances written this pass

    GlProgram meshProgram_, outlineProgram_;
    struct {
        GLint viewProjection, cameraPosition, cameraForward, orthographic, lightDirection, lightColor, ambient,
            pointCount, pointPositionRange, pointColor;
    } mesh_{};
    struct {
        GLint viewProjection, viewport;
    } outline_{};
    uint64_t frames_ = 0;
};

}  // namespace frontend
