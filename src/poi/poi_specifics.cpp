/*
 * Gives a POI an extra effect on unlock through one virtual call, OnUnlocked, which each variant
 * overrides. The helicopter variant turns its stored offsets into world positions and hands them
 * to a tween, while the camera variant switches a list of props that it hid at start. The agent
 * variant only writes a log line when its slot is empty.
 */
#include "src/poi/poi_specifics.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"

void PoiSpecifics::Reflect(engine::ClassBuilder<PoiSpecifics>& c) { c.Method("OnUnlocked", &PoiSpecifics::OnUnlocked); }
ENGINE_REGISTER(PoiSpecifics, "PoiSpecifics");

void POIHeliSpecifics::Reflect(engine::ClassBuilder<POIHeliSpecifics>& c) {
    c.Base<PoiSpecifics>()
        .Field("helicopter", &POIHeliSpecifics::helicopter)
        .Field("path", &POIHeliSpecifics::path)
        .Field("pathDuration", &POIHeliSpecifics::pathDuration);
}
ENGINE_REGISTER(POIHeliSpecifics, "POIHeliSpecifics");

// Each offset counts from where the helicopter stands now, not from the previous waypoint. From
// (10, 0, 5), the offsets (0, 8, 0) and (20, 8, 0) give (10, 8, 5) and (30, 8, 5). The position is
// read once, before the tween moves anything.
void POIHeliSpecifics::OnUnlocked() {
    engine::SceneObject* heli = helicopter.get();
    if (!heli || path.empty()) {
        engine::log::Warning(object().Path(), ": no helicopter or no path to take off along");
        return;
    }
    std::vector<engine::Vec3> waypoints;
    const engine::Vec3 start = heli->transform().position();
    for (const engine::Vec3& offset : path) waypoints.push_back(start + offset);
    engine::tween::Path(heli->transform(), std::move(waypoints), pathDuration);
    engine::log::Info(object().Path(), ": the helicopter takes off");
}

void CCTVPoiSpecifics::Reflect(engine::ClassBuilder<CCTVPoiSpecifics>& c) {
    c.Base<PoiSpecifics>().Field("cameras", &CCTVPoiSpecifics::cameras);
}
ENGINE_REGISTER(CCTVPoiSpecifics, "CCTVPoiSpecifics");

void CCTVPoiSpecifics::ShowCameras(bool shown) {
    for (const engine::Ref<engine::SceneObject>& camera : cameras)
        if (camera) camera->SetActive(shown);
}

// Has to come before OnUnlocked: hiding the cameras after an unlock had shown them would leave
// them off until the next one.
void CCTVPoiSpecifics::OnStart() { ShowCameras(false); }

void CCTVPoiSpecifics::OnUnlocked() {
    PoiSpecifics::OnUnlocked();
    ShowCameras(true);
}

void SecretPolicePoiSpecifics::Reflect(engine::ClassBuilder<SecretPolicePoiSpecifics>& c) {
    c.Base<PoiSpecifics>()
        .Field("spawnedNPC", &SecretPolicePoiSpecifics::spawnedNPC)
        .Field("specialWalkAC", &SecretPolicePoiSpecifics::specialWalkAC)
        .Method("SpawnAndSetupNPC", &SecretPolicePoiSpecifics::SpawnAndSetupNPC);
}
ENGINE_REGISTER(SecretPolicePoiSpecifics, "SecretPolicePoiSpecifics");

void SecretPolicePoiSpecifics::SpawnAndSetupNPC() {
    if (!spawnedNPC) engine::log::Info(object().Path(), ": no agent to place");
}

void HeliPoi::Reflect(engine::ClassBuilder<HeliPoi>&) {}
ENGINE_REGISTER(HeliPoi, "HeliPoi");
