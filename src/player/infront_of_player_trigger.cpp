/*
 * Paces automatic attacks through shared state: the trigger callbacks keep npcInTrigger current,
 * while OnUpdate charges elapsed against eachX and spends it on the controller's attack call.
 * OnUpdate attacks only while the collider fetched in OnStart is present and enabled. A condition
 * that blocks the attack returns before the charge is spent, so a full charge is used as soon as
 * the condition clears.
 */
#include "src/player/infront_of_player_trigger.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc.h"
#include "src/player/player_controller_base.h"
#include "src/player/power_mode.h"

void InfrontOfPlayerTrigger::Reflect(engine::ClassBuilder<InfrontOfPlayerTrigger>& c) {
    c.Field("collider", &InfrontOfPlayerTrigger::collider)
        .Field("npcInTrigger", &InfrontOfPlayerTrigger::npcInTrigger)
        .Field("eachX", &InfrontOfPlayerTrigger::eachX)
        .Field("elapsed", &InfrontOfPlayerTrigger::elapsed);
}
ENGINE_REGISTER(InfrontOfPlayerTrigger, "InfrontOfPlayerTrigger");

void InfrontOfPlayerTrigger::OnStart() {
    collider = GetComponent<engine::Collider>();
    // Starts fully charged, so the first NPC is not kept waiting for an interval.
    elapsed = eachX;
}

void InfrontOfPlayerTrigger::OnTriggerEnter(engine::Collider& other) {
    NPC* npc = other.object().GetComponent<NPC>();
    if (npc && npc->canBeInteractedWith &&
        std::find(npcInTrigger.begin(), npcInTrigger.end(), engine::Ref<NPC>(npc)) == npcInTrigger.end())
        npcInTrigger.emplace_back(npc);
    DropNulls();
}

void InfrontOfPlayerTrigger::OnTriggerExit(engine::Collider& other) {
    // canBeInteractedWith is not tested here, so an NPC whose flag changed while inside is still
    // removed.
    if (NPC* npc = other.object().GetComponent<NPC>()) std::erase(npcInTrigger, engine::Ref<NPC>(npc));
    DropNulls();
}

void InfrontOfPlayerTrigger::DropNulls() {
    std::erase_if(npcInTrigger, [](const engine::Ref<NPC>& npc) { return !npc; });
}

bool InfrontOfPlayerTrigger::HasLivingNpc() const {
    // A listed NPC can be destroyed between trigger events, and DropNulls runs only on those, so
    // the handle is tested before isAlive.
    return std::any_of(npcInTrigger.begin(), npcInTrigger.end(),
                       [](const engine::Ref<NPC>& npc) { return npc && npc->isAlive; });
}

void InfrontOfPlayerTrigger::OnUpdate() {
    const PowerMode* power = PowerMode::Instance();
    const float charge = engine::Time::DeltaTime() * (power ? power->multiplier : 1.0f);
    elapsed += charge;
    if (!HasLivingNpc()) {
        // Adds the charge a second time: with eachX 1 and a charge of 0.02, 0.50 becomes 0.54, and
        // 0.97 stops at 1.
        elapsed = std::min(eachX, elapsed + charge);
        return;
    }
    ZEBGameManager* gm = ZEBGameManager::Instance();
    PlayerControllerBase* controller = nullptr;
    if (gm && gm->pcBase)
        controller = gm->pcBase->pcType == PlayerControllerType::Human ? static_cast<PlayerControllerBase*>(gm->pc.get())
                                                                        : gm->pcBoat.get();
    if (!controller || !controller->canInteractWithNPCs) return;
    if (!controller->ais || !collider || !collider->enabled() || elapsed < eachX) return;
    // Surplus is dropped, not carried over: 1.3 also becomes 0.
    elapsed = 0;
    controller->ThereIsNPCInPlayerRange();
}
