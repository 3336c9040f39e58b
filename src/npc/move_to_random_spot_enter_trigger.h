// MoveToRandomSpotEnterTrigger: the wander target a strolling NPC walks to (one per NPC, its moveTrigger,
// outside the NPC's own hierarchy so it stays where it is put). When the NPC's arrival sensor, a collider on
// the physics layer "MoveToRandomSpotTrigger", enters the marker's volume, the marker tells that NPC it has
// arrived unless it is chasing. The NPC moves the marker and toggles it off and on for every new target, so an
// arrival sensor already inside the new spot enters anew.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class NPC;

class MoveToRandomSpotEnterTrigger : public engine::Component {
public:
    static constexpr const char* kArrivalLayer = "MoveToRandomSpotTrigger";

    static void Reflect(engine::ClassBuilder<MoveToRandomSpotEnterTrigger>& c);

    engine::Ref<NPC> npc;  ///< the NPC walking to it; none while nobody is

    void OnTriggerEnter(engine::Collider& other) override;
};
