#include "src/npc/infront_of_npc_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "src/npc/npc_base.h"

void InfrontOfNPCTrigger::Reflect(engine::ClassBuilder<InfrontOfNPCTrigger>& c) {
    c.Field("npcBase", &InfrontOfNPCTrigger::npcBase)
        .Field("eachX", &InfrontOfNPCTrigger::eachX)
        .Field("elapsed", &InfrontOfNPCTrigger::elapsed)
        .Field("canAttack", &InfrontOfNPCTrigger::canAttack)
        .Field("objectsInsideTrigger", &InfrontOfNPCTrigger::objectsInsideTrigger);
}
ENGINE_REGISTER(InfrontOfNPCTrigger, "InfrontOfNPCTrigger");

void InfrontOfNPCTrigger::OnStart() {}
void InfrontOfNPCTrigger::OnUpdate() {}
void InfrontOfNPCTrigger::OnTriggerEnter(engine::Collider&) {}
void InfrontOfNPCTrigger::OnTriggerExit(engine::Collider&) {}
void InfrontOfNPCTrigger::ClearNulls() {}
void InfrontOfNPCTrigger::Tick() {}
