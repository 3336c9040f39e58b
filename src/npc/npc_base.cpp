#include "src/npc/npc_base.h"

void InfrontOfNPCTrigger::Reflect(engine::ClassBuilder<InfrontOfNPCTrigger>& c) {
    c.Field("objectsInsideTrigger", &InfrontOfNPCTrigger::objectsInsideTrigger);
}
ENGINE_REGISTER(InfrontOfNPCTrigger, "InfrontOfNPCTrigger");

void NPCBase::Reflect(engine::ClassBuilder<NPCBase>& c) {
    c.Field("infrontOfNpcTrigger", &NPCBase::infrontOfNpcTrigger);
}
ENGINE_REGISTER(NPCBase, "NPCBase");

void NPC::Reflect(engine::ClassBuilder<NPC>& c) {
    c.Base<NPCBase>().Method("OnExitedAreaBounds", &NPC::OnExitedAreaBounds);
}
ENGINE_REGISTER(NPC, "NPC");

void NPC::OnExitedAreaBounds(engine::Ref<engine::Transform>) {}
