/*
 * Turns contact with a wander marker into the walking NPC's arrival call.
 */
#include "src/npc/move_to_random_spot_enter_trigger.h"

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "src/npc/npc.h"

void MoveToRandomSpotEnterTrigger::Reflect(engine::ClassBuilder<MoveToRandomSpotEnterTrigger>& c) {
    c.Field("npc", &MoveToRandomSpotEnterTrigger::npc);
}
ENGINE_REGISTER(MoveToRandomSpotEnterTrigger, "MoveToRandomSpotEnterTrigger");

void MoveToRandomSpotEnterTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.object().layer() != engine::Layers::NameToLayer(kArrivalLayer)) return;
    NPC* walker = other.object().GetComponentInParent<NPC>();
    // Another NPC crossing the spot does not match the marker's npc, and after an arrival npc is
    // null, so one walk reports one arrival.
    if (!walker || walker != npc.get() || walker->npcState == NPCState::Chasing) return;
    walker->OnReachedTriggerTarget();
}
