/*
 * Turns the positions of revealers into per-vertex transparency on a plane that travels with the
 * main camera. OnStart finds the cameras, creates the plane and caches its vertices; OnUpdate
 * moves the plane each frame and calls Recompute when the timer runs out. The 2D variant keeps
 * this flow and replaces only the virtual steps: camera settings, placement, distance and the list
 * of revealers. FowUnit enters and leaves the static lists by itself, so the fog never searches
 * the scene for revealers.
 */
#include "src/scenery/fog_of_war.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "engine/world/api.h"

void Fow_Script::Reflect(engine::ClassBuilder<Fow_Script>& c) {
    c.Field("fowPlaneScale", &Fow_Script::fowPlaneScale)
        .Field("planeOffset", &Fow_Script::planeOffset)
        .Field("planeRotation", &Fow_Script::planeRotation)
        .Field("color_fog", &Fow_Script::color_fog)
        .Field("prefab_fowPlane", &Fow_Script::prefab_fowPlane)
        .Field("fogPlane", &Fow_Script::fogPlane)
        .Field("fowCamera", &Fow_Script::fowCamera)
        .Field("mainCamera", &Fow_Script::mainCamera)
        .Field("fogPlaneMesh", &Fow_Script::fogPlaneMesh)
        .Field("fogPlaneVertices", &Fow_Script::fogPlaneVertices)
        .Field("fogPlaneColors", &Fow_Script::fogPlaneColors)
        .Field("updateFrequency", &Fow_Script::updateFrequency)
        .Field("updateTimer", &Fow_Script::updateTimer);
}
ENGINE_REGISTER(Fow_Script, "Fow_Script");

void Fow_Script2D::Reflect(engine::ClassBuilder<Fow_Script2D>& c) { c.Base<Fow_Script>(); }
ENGINE_REGISTER(Fow_Script2D, "Fow_Script2D");

void Fow_Script::OnStart() {
    engine::SceneObject* parent = object().parent();
    // Only the direct parent is searched. Without a camera there an error is logged and the plane
    // is still created, but OnUpdate then leaves it unplaced.
    mainCamera = parent ? parent->GetComponent<engine::Camera>() : nullptr;
    fowCamera = GetComponent<engine::Camera>();
    if (fowCamera && mainCamera) {
        fowCamera->depth = mainCamera->depth + 1;
        // A virtual call, so the 2D variant also copies its orthographic settings here. This
        // happens once; of the lens settings only fieldOfView is refreshed each frame.
        FollowCamera(*fowCamera, *mainCamera);
    } else {
        engine::log::Error(object().Path(), ": the fog needs a camera of its own under the main camera");
    }

    fogPlane = engine::Instantiate(prefab_fowPlane);
    if (!fogPlane) {
        engine::log::Error(object().Path(), ": no fog plane template \"", prefab_fowPlane.name, "\"");
        return;
    }
    // Only logged: set-up goes on with a plane on layer 0.
    if (fogPlane->layer() == 0) engine::log::Error(kMissingLayerError);
    fogPlaneMesh = fogPlane->GetComponentInChildren<engine::MeshFilter>();
    if (auto* renderer = fogPlane->GetComponentInChildren<engine::MeshRenderer>())
        renderer->material().SetColor("_TintColor", color_fog);
    if (!fogPlaneMesh) {
        engine::log::Error(object().Path(), ": the fog plane \"", prefab_fowPlane.name, "\" has no mesh");
        return;
    }
    engine::Mesh& mesh = fogPlaneMesh->mesh();
    // Recompute rewrites the vertex colours again and again, so the mesh is marked as changing.
    mesh.dynamic = true;
    fogPlaneVertices = mesh.vertices();
    // Recompute uses one index for both arrays, so they must stay the same length.
    fogPlaneColors.assign(fogPlaneVertices.size(), color_fog);
}

void Fow_Script::FollowCamera(engine::Camera& fog, const engine::Camera& main) const {
    fog.farClipPlane = main.farClipPlane;
    fog.nearClipPlane = main.nearClipPlane;
}

void Fow_Script2D::FollowCamera(engine::Camera& fog, const engine::Camera& main) const {
    Fow_Script::FollowCamera(fog, main);
    fog.orthographic = main.orthographic;
    fog.orthographicSize = main.orthographicSize;
}

void Fow_Script::PlacePlane(engine::Transform& plane, engine::Vec3 camera) const {
    // Follows the camera in x and z only; the height is planeOffset.y itself. A camera at (10, 20,
    // 5) with offset (0, 2, 3) puts the plane at (10, 2, 8).
    plane.SetPosition({camera.x + planeOffset.x, planeOffset.y, camera.z + planeOffset.z});
    plane.SetLocalRotation(engine::Quat::Euler(270, 0, planeRotation));
}

void Fow_Script2D::PlacePlane(engine::Transform& plane, engine::Vec3 camera) const {
    // Here x and y follow the camera and the depth is fixed at planeOffset.z, whatever the
    // camera's own z is.
    plane.SetPosition({camera.x + planeOffset.x, camera.y + planeOffset.y, planeOffset.z});
    plane.SetLocalRotation(engine::Quat::Euler(180, 0, planeRotation));
}

float Fow_Script::DistanceSq(engine::Vec3 p, engine::Vec3 revealer, engine::Vec3 plane) const {
    // Height is taken from the plane, not the revealer, so a tall or raised revealer clears the
    // same circle. Vertex (3, 2, 4), revealer (0, 9, 0) and plane height 2 give 9 + 0 + 16 = 25.
    engine::Vec3 d{p.x - revealer.x, p.y - plane.y, p.z - revealer.z};
    return d.SqrMagnitude();
}

float Fow_Script2D::DistanceSq(engine::Vec3 p, engine::Vec3 revealer, engine::Vec3 plane) const {
    engine::Vec3 d{p.x - revealer.x, p.y - revealer.y, p.z - plane.z};
    return d.SqrMagnitude();
}

void Fow_Script::OnUpdate() {
    engine::SceneObject* plane = fogPlane.get();
    if (!plane || !mainCamera) return;
    // The plane is moved and scaled before any recomputation, because Recompute reads the
    // vertices' world positions through this transform.
    PlacePlane(plane->transform(), mainCamera->transform().position());
    plane->transform().SetLocalScale(fowPlaneScale);
    if (fowCamera) fowCamera->fieldOfView = mainCamera->fieldOfView;

    updateTimer -= engine::Time::DeltaTime();
    if (updateTimer > 0) return;
    // Restarts from the full interval without carrying the overshoot: with 0.2 s and frames of
    // 0.15 s, the timer goes 0.05, then -0.1, so recomputations come 0.3 s apart.
    updateTimer = updateFrequency;
    Recompute();
}

void Fow_Script::Recompute() {
    engine::MeshFilter* filter = fogPlaneMesh.get();
    if (!filter) return;
    // Starting from full fog is what makes cleared ground close again once a revealer has left.
    // Only alpha is reset; the tint stays.
    for (engine::Color& c : fogPlaneColors) c.a = 1;
    // The mesh's own transform: the mesh may sit on a child of the plane, turned to lie flat.
    const engine::Transform& t = filter->transform();
    const engine::Vec3 planeAt = t.position();
    // World positions once per recomputation, not once per revealer.
    std::vector<engine::Vec3> world(fogPlaneVertices.size());
    for (size_t v = 0; v < world.size(); ++v) world[v] = t.TransformPoint(fogPlaneVertices[v]);
    for (const engine::Ref<FowUnit>& unit : Revealers()) {
        if (!unit) continue;
        const engine::Vec3 at = unit->transform().position();
        // With radius 10 and edgeSharpness 0.5, core is 25 and radiusSq 100: a squared distance of
        // 75 gives alpha 0.5, and 125 or more leaves 1. The radius is a divisor and so must not be
        // 0.
        const float core = 50 * unit->edgeSharpness;
        const float radiusSq = unit->radius * unit->radius;
        for (size_t v = 0; v < world.size(); ++v)
            fogPlaneColors[v].a = std::min(fogPlaneColors[v].a, (DistanceSq(world[v], at, planeAt) - core) / radiusSq);
    }
    // Uploaded once, after all revealers have lowered the values.
    filter->mesh().SetColors(fogPlaneColors);
}

void FowUnit::Reflect(engine::ClassBuilder<FowUnit>& c) {
    c.Field("radius", &FowUnit::radius).Field("edgeSharpness", &FowUnit::edgeSharpness);
}
ENGINE_REGISTER(FowUnit, "FowUnit");

void FowUnit::OnEnable() {
    Fow_Script::fowUnits.emplace_back(this);
    Fow_Script2D::fowUnits.emplace_back(this);
}

void FowUnit::OnDisable() {
    for (std::vector<engine::Ref<FowUnit>>* list : {&Fow_Script::fowUnits, &Fow_Script2D::fowUnits}) {
        // Both lists must drop the unit, since OnEnable added it to both. References that have
        // become null are cleared out in the same pass.
        std::erase(*list, engine::Ref<FowUnit>(this));
        engine::EraseNull(*list);
    }
}
