// RenderSystem: the scene side's shared render assets. The front end draws the scene's renderers, lights,
// particle systems and outlines from their fields; nothing here draws.
//
// Materials come from config/materials.json of the data folder (see material.h) plus "Default" (white,
// unless the file redefines it). Meshes hold the primitives under their names ("Box", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad", "Ring"); both tables take more from code.
#pragma once

#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class SceneManager;

class RenderSystem {
public:
    static constexpr int kFogGridCells = 64;  ///< per side of the "FogGrid" mesh (10 x 10 units, facing up)

    explicit RenderSystem(SceneManager& scenes);

    AssetTable<Material>& materials() { return materials_; }
    AssetTable<Mesh>& meshes() { return meshes_; }
    /// The shared "Default" material.
    MaterialPtr DefaultMaterial() { return materials_.Find("Default"); }

    /// The active, enabled cameras in creation order; cameras enter and leave it from their own hooks, so
    /// finding the main camera never walks the scene.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void AddCamera(Camera& camera);
    void RemoveCamera(const Camera& camera);

private:
    AssetTable<Material> materials_;
    AssetTable<Mesh> meshes_;
    std::vector<Camera*> cameras_;
};

}  // namespace engine
