// NPCMesh: one selectable look of an NPC template (its meshes, animation component and attack sensor). An NPC
// lists all of its looks and shows the one whose charId matches its spawn data.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class SceneObject;
class SphereCollider;
}  // namespace engine
class InfrontOfNPCTrigger;

struct NPCMesh {
    std::string charId;                             ///< "npcLevel<N>", "npcShip" or a boss id
    engine::Ref<engine::SceneObject> meshParent;    ///< root of the look's meshes and animation component
    bool isBoss = false;
    engine::Ref<InfrontOfNPCTrigger> infrontOfNPCTrigger;  ///< the look's attack-range sensor
    engine::Ref<engine::SphereCollider> sphereColliderTrigger;
    float defaultAgentStoppingDistance = 0;     ///< while not chasing
    float chasePlayerAgentStoppingDistance = 1;  ///< while chasing
    float defaultAgentRadius = 1;
    float chaseAgentRadius = 2;

    static void Reflect(engine::RecordBuilder<NPCMesh>& r);
};
