// RenderSystem: the scene side's shared render assets. The front end draws the scene's renderers, lights,
// particle systems and outlines from their fields; nothing here draws.
//
// Materials come from config/materials.json of the data folder (see material.h) plus "Default" (white,
// unless the file redefines it). Meshes hold the primitives under their names ("Box", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad"); both tables take more from code.
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class SceneManager;

class RenderSystem {
public:
    explicit RenderSystem(SceneManager& scenes);

    AssetTable<Material>& materials() { return materials_; }
    AssetTable<Mesh>& meshes() { return meshes_; }
    /// The shared "Default" material.
    MaterialPtr DefaultMaterial() { return materials_.Find("Default"); }

private:
    AssetTable<Material> materials_;
    AssetTable<Mesh> meshes_;
};

}  // namespace engine
