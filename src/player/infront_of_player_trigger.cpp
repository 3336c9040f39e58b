/*
 * Tracks which weapon targets stand in the volume and turns elapsed time into automatic attacks.
 * The enter and exit callbacks maintain the list, and the frame update reads it to choose between
 * recharging and attacking. An attack is handed to the controller through ThereIsNPCInPlayerRange;
 * no damage is dealt here.
 */
#include "src/player/infront_of_player_trigger.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"
#include "src/player/power_mode.h"
#include "src/player/weapon_target.h"

void InfrontOfPlayerTrigger::Reflect(engine::ClassBuilder<InfrontOfPlayerTrigger>& c) {
    c.Field("collider", &InfrontOfPlayerTrigger::collider)
        .Field("npcInTrigger", &InfrontOfPlayerTrigger::npcInTrigger)
        .Field("eachX", &InfrontOfPlayerTrigger::eachX)
        .Field("elapsed", &InfrontOfPlayerTrigger::elapsed);
}
ENGINE_REGISTER(InfrontOfPlayerTrigger, "InfrontOfPlayerTrigger");

void InfrontOfPlayerTrigger::OnStart() {
    collider = GetComponent<engine::Collider>();
    // Starts fully charged, so the first target need not wait out an interval.
    elapsed = eachX;
}

void InfrontOfPlayerTrigger::OnTriggerEnter(engine::Collider& other) {
    WeaponTarget* target = other.object().GetComponent<WeaponTarget>();
    // The search keeps a target from being listed twice, for instance when it has more than one
    // collider on its object.
    if (target && target->IsTargetable() &&
        std::find(npcInTrigger.begin(), npcInTrigger.end(), engine::Ref<WeaponTarget>(target)) == npcInTrigger.end())
        npcInTrigger.emplace_back(target);
    engine::EraseNull(npcInTrigger);
}

void InfrontOfPlayerTrigger::OnTriggerExit(engine::Collider& other) {
    if (WeaponTarget* target = other.object().GetComponent<WeaponTarget>())
        std::erase(npcInTrigger, engine::Ref<WeaponTarget>(target));
    engine::EraseNull(npcInTrigger);
}

// A dead target can stay listed until it leaves, so the list being non-empty is not enough.
bool InfrontOfPlayerTrigger::HasLivingNpc() const {
    return std::any_of(npcInTrigger.begin(), npcInTrigger.end(),
                       [](const engine::Ref<WeaponTarget>& target) { return target && target->IsAlive(); });
}

void InfrontOfPlayerTrigger::OnUpdate() {
    const PowerMode* power = PowerMode::Instance();
    const float charge = engine::Time::DeltaTime() * (power ? power->multiplier : 1.0f);
    elapsed += charge;
    if (!HasLivingNpc()) {
        // Adds the frame's charge a second time, then caps it: with eachX 1 and a charge of 0.1,
        // 0.5 becomes 0.7 and 0.95 becomes 1.
        elapsed = std::min(eachX, elapsed + charge);
        return;
    }
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* controller = nullptr;
    if (scene && scene->pcBase)
        controller = scene->pcBase->pcType == PlayerControllerType::Human
                         ? static_cast<PlayerControllerBase*>(scene->pc.get())
                         : scene->pcBoat.get();
    if (!controller || !controller->canInteractWithNPCs) return;
    // These early returns leave the charge untouched, so the attack starts on the first frame all
    // the conditions hold.
    if (!controller->ais || !collider || !collider->enabled() || elapsed < eachX) return;
    // Any surplus is dropped: 1.3 charged against an interval of 1 gives one attack, not a head
    // start on the next.
    elapsed = 0;
    controller->ThereIsNPCInPlayerRange();
}
