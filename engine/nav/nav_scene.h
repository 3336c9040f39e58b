// Scene data for the navigation mesh: which object holds the build settings, what is walkable, what blocks.
//
//   NavMeshSurface  on one object of the scene: the build settings. Without one the scene has no mesh.
//   NavWalkable     on ground objects: a box (its top is walked on) or a flat plane, given by center and size
//                   in the object's own space, so the object's transform places, turns and scales it.
//   NavObstacle     on blocking objects: a box the same way. Nothing under or inside it is walkable, and the
//                   walkable area keeps the agent radius away from it.
// The mesh is made from every enabled one of these on active objects, at their placement when it is built.
// Enabling or disabling any of them marks the mesh out of date; it is rebuilt (or loaded from the cache) at
// the next query or navigation step. Moving one afterwards does not rebuild: call NavWorld::MarkDirty.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/nav/nav_build.h"

namespace engine {

template <class C>
class ClassBuilder;

/// Marks the mesh out of date whenever it is switched on or off.
class NavInput : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class NavMeshSurface final : public NavInput {
public:
    static void Reflect(ClassBuilder<NavMeshSurface>& c);
    NavBuildSettings settings;
};

enum class NavShape { Box = 0, Plane = 1 };

class NavWalkable final : public NavInput {
public:
    static void Reflect(ClassBuilder<NavWalkable>& c);
    void AddTo(NavGeometry& geometry) const;

    NavShape shape = NavShape::Box;
    Vec3 center;                  ///< m, in the object's space
    Vec3 size = Vec3::One();      ///< m, in the object's space; a plane ignores y
    int area = 0;                 ///< 0..15: the bit of an area mask that selects it
};

class NavObstacle final : public NavInput {
public:
    static void Reflect(ClassBuilder<NavObstacle>& c);
    void AddTo(NavGeometry& geometry) const;

    Vec3 center;                  ///< m, in the object's space
    Vec3 size = Vec3::One();      ///< m, in the object's space
};

}  // namespace engine
