// The fog of war: revealers (FowUnit) and the fog plane that they clear (Fow_Script, Fow_Script2D).
//
// Fow_Script: the fog, on a camera that is a child of the main camera and draws after it. At start it makes
// the fog plane from its template (on its own drawing layer; its mesh, on the plane or a child of it, is
// tinted "_TintColor"), reads the mesh's vertices once and fogs every vertex; every frame it places the plane
// under the main camera, and every `updateFrequency` seconds of scaled time it recomputes each vertex's alpha
// (the fog's density) from the revealers (FowUnit): 1 far from all of them, below 1 near one, the least over
// all, unclamped. Nothing is remembered between recomputations: ground is clear only while a revealer is near
// it.
//
// Fow_Script2D is the variant for an orthographic camera: it copies the camera's orthographic settings, lays
// the plane across the camera's view (x, y) and measures distances in that plane. Each variant has its own
// list of revealers; a FowUnit is in both while it is enabled.
#pragma once

#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

namespace engine {
class Camera;
class MeshFilter;
}  // namespace engine

// FowUnit: a revealer of the fog of war. While enabled it is listed by both fog variants (Fow_Script and
// Fow_Script2D), which clear the fog within `radius` of it at their next recomputation; disabled or destroyed,
// it leaves both lists.
class FowUnit : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<FowUnit>& c);

    float radius = 10;        ///< world units of the cleared circle, > 0
    float edgeSharpness = 0;  ///< widens the clear core: 50 x this comes off the squared distance

    void OnEnable() override;
    void OnDisable() override;
};

class Fow_Script : public engine::Component {
public:
    static constexpr const char* kMissingLayerError = "Error: Fog plane is missing the FOW layer!";

    static void Reflect(engine::ClassBuilder<Fow_Script>& c);

    /// Every enabled revealer, in the order they were enabled.
    static inline std::vector<engine::Ref<FowUnit>> fowUnits;

    engine::Vec3 fowPlaneScale{1, 1, 1};  ///< the plane's local scale, set every frame
    engine::Vec3 planeOffset;            ///< of the plane from the main camera
    float planeRotation = 0;             ///< degrees of roll about the plane's own axis
    engine::Color color_fog{0, 0, 0, 1}; ///< the fog's tint and every vertex's first colour
    engine::TemplateRef prefab_fowPlane;
    engine::Ref<engine::SceneObject> fogPlane;
    engine::Ref<engine::Camera> fowCamera;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::MeshFilter> fogPlaneMesh;
    std::vector<engine::Vec3> fogPlaneVertices;  ///< the plane's, in its object space, read once
    std::vector<engine::Color> fogPlaneColors;   ///< one per vertex; alpha is the fog's density
    float updateFrequency = 0.2f;  ///< s of scaled time between recomputations; 0 recomputes every frame
    float updateTimer = 0;         ///< s left until the next one

    void OnStart() override;
    void OnUpdate() override;

protected:
    virtual const std::vector<engine::Ref<FowUnit>>& Revealers() const { return fowUnits; }
    /// The camera settings the fog camera takes from the main camera.
    virtual void FollowCamera(engine::Camera& fog, const engine::Camera& main) const;
    virtual void PlacePlane(engine::Transform& plane, engine::Vec3 camera) const;
    /// Squared distance from plane vertex `p` (world space) to the revealer, across the plane measured from it.
    virtual float DistanceSq(engine::Vec3 p, engine::Vec3 revealer, engine::Vec3 plane) const;

private:
    void Recompute();
};

class Fow_Script2D : public Fow_Script {
public:
    static void Reflect(engine::ClassBuilder<Fow_Script2D>& c);

    static inline std::vector<engine::Ref<FowUnit>> fowUnits;

protected:
    const std::vector<engine::Ref<FowUnit>>& Revealers() const override { return fowUnits; }
    void FollowCamera(engine::Camera& fog, const engine::Camera& main) const override;
    void PlacePlane(engine::Transform& plane, engine::Vec3 camera) const override;
    float DistanceSq(engine::Vec3 p, engine::Vec3 revealer, engine::Vec3 plane) const override;
};
