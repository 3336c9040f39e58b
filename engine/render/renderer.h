// Renderers and mesh filters: what the front end draws, and the per-renderer copies game code changes.
//
// A renderer holds a list of shared materials (names of the render system's materials in scene data, or
// inline records). `material()` / `materials()` give this renderer's own copies, made on first use and
// named "<name> (Instance)", so changing them never changes another renderer; `sharedMaterials()` are the
// assets themselves. A mesh filter holds a shared mesh the same way: `mesh()` is its own copy (an empty new
// mesh when it had none). The component's enable flag shows or hides a renderer.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

/// A shared mesh and whether it is already this holder's own copy.
class MeshSlot {
public:
    const MeshPtr& shared() const { return mesh_; }
    void SetShared(MeshPtr mesh) {
        mesh_ = std::move(mesh);
        own_ = false;
    }
    Mesh& Own();

private:
    MeshPtr mesh_;
    bool own_ = false;
};

class Renderer : public Component {
public:
    static void Reflect(ClassBuilder<Renderer>& c);

    /// The mesh to draw; null when there is none.
    virtual const Mesh* DrawnMesh() const = 0;

    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    /// The first shared material; null when there is none.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetSharedMaterial(MaterialPtr material);
    /// This renderer's own copy of its first material (of the default material when it has none).
    Material& material();
    /// Own copies of every material, in order.
    std::vector<Material*> materials();

private:
    Material& OwnAt(size_t index);

    std::vector<MaterialPtr> materials_;
    std::vector<bool> own_;
};

class MeshFilter : public Component {
public:
    static void Reflect(ClassBuilder<MeshFilter>& c);
    const MeshPtr& sharedMesh() const { return slot_.shared(); }
    void SetSharedMesh(MeshPtr mesh) { slot_.SetShared(std::move(mesh)); }
    Mesh& mesh() { return slot_.Own(); }

private:
    MeshSlot slot_;
};

/// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
public:
    static void Reflect(ClassBuilder<MeshRenderer>& c);
    const Mesh* DrawnMesh() const override;
};

/// A renderer with its own mesh (a character's body); drawn unposed.
class SkinnedMeshRenderer : public Renderer {
public:
    static void Reflect(ClassBuilder<SkinnedMeshRenderer>& c);
    const Mesh* DrawnMesh() const override { return slot_.shared().get(); }
    const MeshPtr& sharedMesh() const { return slot_.shared(); }
    void SetSharedMesh(MeshPtr mesh) { slot_.SetShared(std::move(mesh)); }
    Mesh& mesh() { return slot_.Own(); }

private:
    MeshSlot slot_;
};

}  // namespace engine
