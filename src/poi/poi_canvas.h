// The small companions every POI carries: its world-space canvas (PoiCanvas: the board with the icon, the name
// and the fill ring, the price on the floor while locked, the cooldown label) and its arrow and particle sets
// (PoiVisuals: one set plays while the POI is usable, the other while it is locked or cooling down). Both only
// hold what the POI switches; PoiBase does the switching.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

class PoiCanvas : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PoiCanvas>& c);

    engine::Ref<engine::CanvasGroup> canvasGroup;  ///< the board's fade group
    engine::Ref<engine::Image> poiImage;           ///< icon
    engine::Ref<engine::Image> fillingImage;       ///< its fill amount shows a task's progress
    engine::Ref<engine::Label> poiNameText;
    engine::Ref<engine::SceneObject> topPart;    ///< shown while unlocked
    engine::Ref<engine::SceneObject> floorPart;  ///< shown while locked: the price on the floor
    engine::Ref<engine::Label> floorText;        ///< the remaining price
    engine::Ref<engine::Label> cooldownTimeText;  ///< optional
};

class PoiVisuals : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PoiVisuals>& c);

    engine::Ref<engine::SceneObject> arrowObject;  ///< a pointing arrow above the POI
    std::vector<engine::Ref<engine::ParticleSystem>> isUnlockedParticleSystems;  ///< play while usable
    std::vector<engine::Ref<engine::ParticleSystem>> isLockedParticleSystems;    ///< play while locked or cooling

    /// Plays the usable set and stops the other (`usable`), or the reverse.
    void ShowUsable(bool usable);
    void EnableArrow(bool state);
    void TestEnableArrow() { EnableArrow(true); }
    void TestDisableArrow() { EnableArrow(false); }
};
