// NPCs as the game manager reaches them when the player dies: the attack sensor's list of objects and the
// criminal's reaction to leaving its area. Behaviour, health and attacks come with the NPCs' own work.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class InfrontOfNPCTrigger : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<InfrontOfNPCTrigger>& c);

    std::vector<engine::Ref<engine::SceneObject>> objectsInsideTrigger;
};

class NPCBase : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NPCBase>& c);

    engine::Ref<InfrontOfNPCTrigger> infrontOfNpcTrigger;  ///< attack sensor of the active mesh
};

class NPC : public NPCBase {
public:
    static void Reflect(engine::ClassBuilder<NPC>& c);

    /// The criminal leaves its area (or the player died): it stops chasing and returns. Filled in with the
    /// criminal's behaviour.
    void OnExitedAreaBounds(engine::Ref<engine::Transform> center);
};
