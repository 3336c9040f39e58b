// PoiSpecifics: an optional extra effect of a POI when it is unlocked (a producer calls OnUnlocked at the end of
// each of its unlocks, so also at start-up for one bought earlier). The variants:
//   POIHeliSpecifics          the helicopter takes off along its path
//   CCTVPoiSpecifics          the camera props, hidden at start, appear
//   SecretPolicePoiSpecifics  keeps an NPC slot and a walk clip; it places nobody yet
// HeliPoi only marks the helicopter POI's object.
#pragma once

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class PoiSpecifics : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PoiSpecifics>& c);

    virtual void OnUnlocked() {}
};

class POIHeliSpecifics : public PoiSpecifics {
public:
    static void Reflect(engine::ClassBuilder<POIHeliSpecifics>& c);

    engine::Ref<engine::SceneObject> helicopter;
    std::vector<engine::Vec3> path;  ///< waypoints, as offsets from where the helicopter stands when it takes off
    float pathDuration = 6;          ///< s along the whole path

    void OnUnlocked() override;
};

class CCTVPoiSpecifics : public PoiSpecifics {
public:
    static void Reflect(engine::ClassBuilder<CCTVPoiSpecifics>& c);

    std::vector<engine::Ref<engine::SceneObject>> cameras;

    void OnStart() override;
    void OnUnlocked() override;

private:
    void ShowCameras(bool shown);
};

class SecretPolicePoiSpecifics : public PoiSpecifics {
public:
    static void Reflect(engine::ClassBuilder<SecretPolicePoiSpecifics>& c);

    engine::Ref<engine::SceneObject> spawnedNPC;  ///< the agent, once one is placed
    engine::AnimationClipRef specialWalkAC;

    void OnUnlocked() override { SpawnAndSetupNPC(); }
    /// Only notes that no agent is placed.
    void SpawnAndSetupNPC();
};

class HeliPoi : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<HeliPoi>& c);
};
