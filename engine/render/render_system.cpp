/*
 * Fills the material and mesh tables at construction, then keeps the camera list sorted as cameras
 * come and go.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/render/camera.h"

namespace engine {

RenderSystem::RenderSystem(SceneManager& scenes) {
    Material fallback;
    fallback.name = "Default";
    // Goes in before the file, so that a "Default" exists even when the file does not load.
    materials_.Add(fallback);
    const char* file = "config/materials.json";
    if (const Value* data = LoadAssetFile(scenes, file)) materials_.AddFrom(data->Get("materials"), file);
    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                               PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad,
                               PrimitiveType::Ring})
        meshes_.Add(Mesh::Primitive(type));
    // The fog of war's plane: fine enough for its vertex alpha to draw soft edges.
    Mesh fog = Mesh::Grid(10, 10, kFogGridCells, kFogGridCells);
    fog.name = "FogGrid";
    meshes_.Add(std::move(fog));
}

void RenderSystem::AddCamera(Camera& camera) {
    auto later = [](const Camera* c, const Camera& added) { return c->GetInstanceID() < added.GetInstanceID(); };
    // Inserting at the lower bound keeps the list sorted by instance id: with ids 3 and 9 listed,
    // 5 goes between them.
    cameras_.insert(std::lower_bound(cameras_.begin(), cameras_.end(), camera, later), &camera);
}

void RenderSystem::RemoveCamera(const Camera& camera) { std::erase(cameras_, &camera); }

}  // namespace engine
