// InfrontOfNPCTrigger: the attack-range volume in front of an NPC (one per look). It lists what stands in it
// and, every `eachX` seconds whatever the owner is doing, decides once whom the owner attacks: a criminal
// goes for the living player first and otherwise hits every living police-side NPC inside; a police-side NPC
// goes for the first living criminal inside. Ranged criminals attack every 3 s at most.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class NPCBase;

class InfrontOfNPCTrigger : public engine::Component {
public:
    static constexpr float kRangedCriminalInterval = 3;  ///< s

    static void Reflect(engine::ClassBuilder<InfrontOfNPCTrigger>& c);

    engine::Ref<NPCBase> npcBase;  ///< the owner: the nearest NPCBase among the parents, found at start
    float eachX = 1.5f;            ///< attack interval, s
    float elapsed = 0;             ///< time charged toward the next tick
    bool canAttack = true;
    std::vector<engine::Ref<engine::SceneObject>> objectsInsideTrigger;  ///< each once

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Tick();
};
