#include "engine/render/render_system.h"

namespace engine {

RenderSystem::RenderSystem(SceneManager& scenes) {
    Material fallback;
    fallback.name = "Default";
    materials_.Add(fallback);
    const char* file = "config/materials.json";
    if (const Value* data = LoadAssetFile(scenes, file)) materials_.AddFrom(data->Get("materials"), file);
    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                               PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad})
        meshes_.Add(Mesh::Primitive(type));
}

}  // namespace engine
