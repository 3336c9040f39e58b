/*
 * Keeps a list of the objects in the volume and turns it into attacks at a fixed interval. Trigger
 * events only edit the list; OnUpdate gathers time and calls Tick, which picks targets by the
 * owner's team and calls the owner's virtual Attack. The owner found in OnStart is needed for
 * this: without one, a tick does no more than tidy the list.
 */
#include "src/npc/infront_of_npc_trigger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "src/game/scene_context.h"
#include "src/npc/npc_base.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"

void InfrontOfNPCTrigger::Reflect(engine::ClassBuilder<InfrontOfNPCTrigger>& c) {
    c.Field("npcBase", &InfrontOfNPCTrigger::npcBase)
        .Field("eachX", &InfrontOfNPCTrigger::eachX)
        .Field("elapsed", &InfrontOfNPCTrigger::elapsed)
        .Field("canAttack", &InfrontOfNPCTrigger::canAttack)
        .Field("objectsInsideTrigger", &InfrontOfNPCTrigger::objectsInsideTrigger);
}
ENGINE_REGISTER(InfrontOfNPCTrigger, "InfrontOfNPCTrigger");

namespace {

NPCBase* LivingNpcOf(engine::SceneObject* o, NpcTeam team) {
    NPCBase* npc = o ? o->GetComponent<NPCBase>() : nullptr;
    return npc && npc->npcTeam == team && npc->isAlive ? npc : nullptr;
}

}  // namespace

void InfrontOfNPCTrigger::OnStart() {
    npcBase = object().GetComponentInParent<NPCBase>();
    canAttack = true;
    // The owner's attack type and team are read only here, so they must be set before the start; a
    // later change leaves eachX as it is.
    if (npcBase && npcBase->npcAttackType == NPCAttackType::Ranged && npcBase->npcTeam == NpcTeam::Red)
        eachX = kRangedCriminalInterval;
}

void InfrontOfNPCTrigger::OnUpdate() {
    elapsed += engine::Time::DeltaTime();
    if (elapsed < eachX) return;
    // Carries the surplus over: with an interval of 3 s, a tick at 3.1 s leaves 0.1 s. With an
    // interval of 0 it ticks every frame, and fmod by 0 is avoided.
    elapsed = eachX > 0 ? std::fmod(elapsed, eachX) : 0;
    Tick();
}

void InfrontOfNPCTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::Ref<engine::SceneObject> o(other.object());
    // An object with several colliders can enter more than once, and the search keeps it listed
    // once.
    if (std::find(objectsInsideTrigger.begin(), objectsInsideTrigger.end(), o) == objectsInsideTrigger.end())
        objectsInsideTrigger.push_back(o);
}

void InfrontOfNPCTrigger::OnTriggerExit(engine::Collider& other) {
    std::erase(objectsInsideTrigger, engine::Ref<engine::SceneObject>(other.object()));
}

void InfrontOfNPCTrigger::Tick() {
    engine::EraseNull(objectsInsideTrigger);
    NPCBase* owner = npcBase.get();
    if (!owner) return;
    // Attack may lead to changes in the list, so the loops run over a copy.
    std::vector<engine::Ref<engine::SceneObject>> inside = objectsInsideTrigger;
    bool ready = canAttack && owner->canBeInteractedWith && owner->isAlive;
    if (owner->npcTeam == NpcTeam::Red) {
        bool playerInside = std::any_of(inside.begin(), inside.end(), [](const engine::Ref<engine::SceneObject>& o) {
            return o && o->GetComponent<PlayerControllerBase>();
        });
        const SceneContext* scene = SceneContext::Instance();
        PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
        // A player without a health component counts as alive.
        bool playerAlive = player && !(player->playerHealth && player->playerHealth->isDead);
        if (playerInside && ready && playerAlive) {
            owner->Attack(engine::Ref<engine::SceneObject>(player->object()));
            return;
        }
        // Also reached when the player is inside but dead, so the criminal turns to the police
        // side.
        for (const engine::Ref<engine::SceneObject>& o : inside)
            if (LivingNpcOf(o.get(), NpcTeam::Blue)) owner->Attack(o);
        return;
    }
    if (!ready) return;
    // New objects are added at the end, so the first living criminal is the one listed longest.
    // Returning after it keeps this to one attack per tick.
    for (const engine::Ref<engine::SceneObject>& o : inside) {
        if (LivingNpcOf(o.get(), NpcTeam::Red)) {
            owner->Attack(o);
            return;
        }
    }
}
