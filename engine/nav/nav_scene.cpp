/*
 * Turns the scene's ground and blocking components into the geometry a navigation mesh is built
 * from. Each Reflect names the fields its component exposes, and each AddTo hands over a shape
 * with the object's world matrix. Switching a component on or off only marks the mesh out of date,
 * so several changes cost one rebuild.
 */
#include "engine/nav/nav_scene.h"

#include "engine/core/registry.h"
#include "engine/nav/nav_world.h"
#include "engine/util/log.h"

namespace engine {

ENGINE_ENUM(NavShape, {{"Box", 0}, {"Plane", 1}});

void NavInput::OnEnable() { Nav().MarkDirty(); }
void NavInput::OnDisable() { Nav().MarkDirty(); }

void NavMeshSurface::Reflect(ClassBuilder<NavMeshSurface>& c) { c.Field("settings", &NavMeshSurface::settings); }
ENGINE_REGISTER(NavMeshSurface, "NavMeshSurface");

void NavWalkable::Reflect(ClassBuilder<NavWalkable>& c) {
    c.Field("shape", &NavWalkable::shape)
        .Field("center", &NavWalkable::center)
        .Field("size", &NavWalkable::size)
        .Field("area", &NavWalkable::area);
}
ENGINE_REGISTER(NavWalkable, "NavWalkable");

void NavWalkable::AddTo(NavGeometry& geometry) const {
    int id = area;
    // Checked before the narrowing to uint8_t below, where 256 would wrap to 0 and -1 to 255.
    if (id < 0 || id >= kNavAreaCount) {
        log::Warning(object().Path(), ": NavWalkable area ", area, " is outside 0..", kNavAreaCount - 1, "; using 0");
        id = 0;
    }
    const Mat4& toWorld = transform().localToWorldMatrix();
    if (shape == NavShape::Plane)
        geometry.AddPlane(toWorld, center, size, static_cast<uint8_t>(id));
    else
        geometry.AddBox(toWorld, center, size, static_cast<uint8_t>(id));
}

void NavObstacle::Reflect(ClassBuilder<NavObstacle>& c) {
    c.Field("center", &NavObstacle::center).Field("size", &NavObstacle::size);
}
ENGINE_REGISTER(NavObstacle, "NavObstacle");

void NavObstacle::AddTo(NavGeometry& geometry) const {
    // The marker takes the place of the area id that walkable shapes pass.
    geometry.AddBox(transform().localToWorldMatrix(), center, size, NavGeometry::kObstacle);
}

}  // namespace engine
