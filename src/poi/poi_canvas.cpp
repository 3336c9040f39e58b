/*
 * Binds the parts of a POI's canvas and visuals to the engine's reflection, and switches the two
 * particle sets and the arrow for whoever owns them, keeping no state of its own about which look
 * is showing.
 */
#include "src/poi/poi_canvas.h"

void PoiCanvas::Reflect(engine::ClassBuilder<PoiCanvas>& c) {
    c.Field("canvasGroup", &PoiCanvas::canvasGroup)
        .Field("poiImage", &PoiCanvas::poiImage)
        .Field("fillingImage", &PoiCanvas::fillingImage)
        .Field("poiNameText", &PoiCanvas::poiNameText)
        .Field("topPart", &PoiCanvas::topPart)
        .Field("floorPart", &PoiCanvas::floorPart)
        .Field("floorText", &PoiCanvas::floorText)
        .Field("cooldownTimeText", &PoiCanvas::cooldownTimeText);
}
ENGINE_REGISTER(PoiCanvas, "PoiCanvas");

void PoiVisuals::Reflect(engine::ClassBuilder<PoiVisuals>& c) {
    c.Field("arrowObject", &PoiVisuals::arrowObject)
        .Field("isUnlockedParticleSystems", &PoiVisuals::isUnlockedParticleSystems)
        .Field("isLockedParticleSystems", &PoiVisuals::isLockedParticleSystems)
        .Method("EnableArrow", &PoiVisuals::EnableArrow)
        .Method("TestEnableArrow", &PoiVisuals::TestEnableArrow)
        .Method("TestDisableArrow", &PoiVisuals::TestDisableArrow);
}
ENGINE_REGISTER(PoiVisuals, "PoiVisuals");

namespace {

// Empty references are skipped, so a set may have unfilled slots or be empty altogether.
void PlayAll(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, bool play) {
    for (const engine::Ref<engine::ParticleSystem>& system : systems)
        if (system) play ? system->Play() : system->Stop();
}

}  // namespace

// Both sets are switched in one call so they swap together: false stops the unlocked set and plays
// the locked one, which serves for a lock as well as a cooldown.
void PoiVisuals::ShowUsable(bool usable) {
    PlayAll(isUnlockedParticleSystems, usable);
    PlayAll(isLockedParticleSystems, !usable);
}

void PoiVisuals::EnableArrow(bool state) {
    if (arrowObject) arrowObject->SetActive(state);
}
