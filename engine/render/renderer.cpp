/*
 * Gives a renderer or mesh holder its own copy of a shared asset the first time game code asks to
 * change it. An own_ flag marks a slot as already copied, and assigning a shared asset clears it,
 * so the next request copies again. The copy takes the asset's place in the slot, so the shared
 * getters return it from then on.
 */
#include "engine/render/renderer.h"

#include "engine/core/current.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

template <class T>
std::shared_ptr<T> InstanceOf(const T& source) {
    auto copy = std::make_shared<T>(source);
    copy->name += " (Instance)";
    return copy;
}

}  // namespace

Mesh& MeshSlot::Own() {
    if (!own_) {
        mesh_ = mesh_ ? InstanceOf(*mesh_) : std::make_shared<Mesh>();
        own_ = true;
    }
    return *mesh_;
}

void Renderer::Reflect(ClassBuilder<Renderer>& c) {
    c.Property("materials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials);
}
ENGINE_REGISTER(Renderer, "Renderer");

// own_ runs parallel to materials_, so both must change size together.
void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        own_.front() = false;
    }
}

// The index must be below materials_.size(). An empty slot takes the default material before
// copying. Copying another renderer's "Wood (Instance)" gives "Wood (Instance) (Instance)".
Material& Renderer::OwnAt(size_t index) {
    if (!own_[index]) {
        MaterialPtr& slot = materials_[index];
        if (!slot) slot = Current<RenderSystem>::Get().DefaultMaterial();
        slot = InstanceOf(*slot);
        own_[index] = true;
    }
    return *materials_[index];
}

Material& Renderer::material() {
    // Adds an empty slot for OwnAt to fill, so the renderer has one material afterwards.
    if (materials_.empty()) SetSharedMaterial(nullptr);
    return OwnAt(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i) out.push_back(&OwnAt(i));
    return out;
}

void MeshFilter::Reflect(ClassBuilder<MeshFilter>& c) {
    c.Property("mesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
}
ENGINE_REGISTER(MeshFilter, "MeshFilter");

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) { c.Base<Renderer>(); }
ENGINE_REGISTER(MeshRenderer, "MeshRenderer");

// The filter is looked up on each call, so one added or changed later is picked up.
const Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh().get() : nullptr;
}

void SkinnedMeshRenderer::Reflect(ClassBuilder<SkinnedMeshRenderer>& c) {
    c.Base<Renderer>().Property("mesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh);
}
ENGINE_REGISTER(SkinnedMeshRenderer, "SkinnedMeshRenderer");

}  // namespace engine
