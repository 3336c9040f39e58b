/*
 * Describes the NPCMesh record to the reflection system by field name. It is a plain record built
 * with RecordBuilder, so it has no ENGINE_REGISTER entry as a component would.
 */
#include "src/npc/npc_mesh.h"

#include "engine/physics/collider.h"
#include "src/npc/infront_of_npc_trigger.h"

void NPCMesh::Reflect(engine::RecordBuilder<NPCMesh>& r) {
    // A field left out here could not be set from data by name and would keep its header default,
    // such as 2 for chaseAgentRadius.
    r.Field("charId", &NPCMesh::charId)
        .Field("meshParent", &NPCMesh::meshParent)
        .Field("isBoss", &NPCMesh::isBoss)
        .Field("infrontOfNPCTrigger", &NPCMesh::infrontOfNPCTrigger)
        .Field("sphereColliderTrigger", &NPCMesh::sphereColliderTrigger)
        .Field("defaultAgentStoppingDistance", &NPCMesh::defaultAgentStoppingDistance)
        .Field("chasePlayerAgentStoppingDistance", &NPCMesh::chasePlayerAgentStoppingDistance)
        .Field("defaultAgentRadius", &NPCMesh::defaultAgentRadius)
        .Field("chaseAgentRadius", &NPCMesh::chaseAgentRadius);
}
