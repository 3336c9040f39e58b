/*
 * Spawns criminals at area spawn points and reward allies at the player, and takes NPCs out of the
 * scene again. Removal takes two steps: DespawnNPC counts the NPC and schedules a delayed call,
 * and RemoveNpcNow then drops it from activeNPCs and destroys its objects. The bulk removals and
 * the area-cleared event go through the same two steps. Ally spawns share one cooldown flag,
 * whichever kind is asked for.
 */
#include "src/npc/npc_manager.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc_canvas.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/ui/hud.h"

// "ResetSpawn" is also called by its name, from Invoke in SpawnAlly, so the two strings must stay
// the same.
void NPCManager::Reflect(engine::ClassBuilder<NPCManager>& c) {
    c.Field("npcAreas", &NPCManager::npcAreas)
        .Field("npcPrefab", &NPCManager::npcPrefab)
        .Field("activeNPCs", &NPCManager::activeNPCs)
        .Field("spawnPoints", &NPCManager::spawnPoints)
        .Field("spawnParent", &NPCManager::spawnParent)
        .Field("maxNonAggressiveNPCActive", &NPCManager::maxNonAggressiveNPCActive).Range(0, 1000)
        .Field("killedNPCCount", &NPCManager::killedNPCCount)
        .Field("npcAllyRanged", &NPCManager::npcAllyRanged)
        .Field("npcAllyMelee", &NPCManager::npcAllyMelee)
        .Field("npcLevels", &NPCManager::npcLevels)
        .Field("spawnCooldown", &NPCManager::spawnCooldown).Range(0, 86400)
        .Method("Init", &NPCManager::Init)
        .Method("DespawnNPC", &NPCManager::DespawnNPC)
        .Method("RemoveAllNPCs", &NPCManager::RemoveAllNPCs)
        .Method("RemoveAllCriminalNPCs", &NPCManager::RemoveAllCriminalNPCs)
        .Method("ResetSpawn", &NPCManager::ResetSpawn)
        .Method("SpawnAllyNPCMelee", &NPCManager::SpawnAllyNPCMelee)
        .Method("SpawnAllyNPCRanged", &NPCManager::SpawnAllyNPCRanged);
}
ENGINE_REGISTER(NPCManager, "NPCManager");

// The static reference outlives the call and is passed to FindInstance, so later calls start from
// the manager found before.
NPCManager* NPCManager::Instance() {
    static engine::Ref<NPCManager> cache;
    return engine::FindInstance(cache);
}

void NPCManager::OnCreate() {
    // The handler ignores which area was cleared: any such event sets the cap to 0 and schedules
    // the removals.
    GameEvents::Get().areaCleared.Subscribe(this, [this](Area) {
        maxNonAggressiveNPCActive = 0;
        RemoveAllCriminalNPCs();
    });
}

void NPCManager::Init() {
    npcAreas.clear();
    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) npcAreas.emplace_back(area);
    // Loops over a copy, so an area's Init may change npcAreas without invalidating the iteration.
    for (const engine::Ref<NpcArea>& area : std::vector<engine::Ref<NpcArea>>(npcAreas))
        if (area) area->Init();
}

// Returns null when the template can't be instantiated or holds no NPC. The instance becomes a
// child of the spawn point, and the search includes inactive children.
NPC* NPCManager::SpawnEnemyNPCSpawnData(NpcArea& area, engine::Transform& spawnPoint, const SpawnDataNPC& data) {
    engine::SceneObject* instance =
        engine::Instantiate(npcPrefab, spawnPoint.position(), engine::Quat::Identity(), &spawnPoint.object());
    if (!instance) return nullptr;
    NPC* npc = instance->GetComponentInChildren<NPC>(true);
    if (!npc) {
        // It would hold the spawn point for good.
        engine::log::Error("NPCManager: npcPrefab \"", npcPrefab.name, "\" has no NPC");
        engine::Destroy(instance);
        return nullptr;
    }
    // The number is random, so two NPCs can share a name; don't use it as an identifier.
    instance->SetName(engine::Format("NPC {0}", engine::GlobalRandom().Range(0, kNpcNameNumbers)));
    // Init runs before npcArea is assigned, so it can't rely on the area set here.
    npc->Init(data);
    npc->npcArea = &area;
    return npc;
}

void NPCManager::DespawnNPC(engine::Ref<NPCBase> npc, float delay) {
    ++killedNPCCount;
    // The call is tied to the manager as its tween target, and the NPC may be gone when it fires;
    // RemoveNpcNow checks for that.
    engine::tween::DelayedCall(delay, [this, npc] { RemoveNpcNow(npc); }).SetTarget(*this);
}

void NPCManager::RemoveNpcNow(engine::Ref<NPCBase> npc) {
    NPCBase* body = npc.get();
    if (!body) return;
    body->object().SetActive(false);
    std::erase(activeNPCs, npc);
    FXManager::SpawnEffect(&FXManager::npcDespawn, body->transform().position());
    // Tweens are killed per target, so the NPC's object, its canvas and the "!" group each need
    // their own Kill before they are destroyed.
    engine::tween::Kill(body->object());
    NPCCanvas* canvas = body->npcCanvas.get();
    if (canvas) {
        engine::tween::Kill(*canvas);
        if (canvas->exlamationMarkCanvasGroup) engine::tween::Kill(*canvas->exlamationMarkCanvasGroup);
        engine::Destroy(&canvas->object());
    }
    // The template instance: destroying it frees the spawn point it stands under.
    if (engine::SceneObject* instance = body->object().parent()) engine::Destroy(instance);
    engine::Destroy(body);
}

void NPCManager::RemoveAllNPCs() {
    // The copy keeps the loop valid even if a removal erases from activeNPCs while it runs.
    for (const engine::Ref<NPCBase>& npc : std::vector<engine::Ref<NPCBase>>(activeNPCs))
        DespawnNPC(npc, kBulkRemovalDelay);
}

void NPCManager::RemoveAllCriminalNPCs() {
    for (const engine::Ref<NPCBase>& npc : std::vector<engine::Ref<NPCBase>>(activeNPCs))
        if (npc && npc->canBeInteractedWith) DespawnNPC(npc, kBulkRemovalDelay);
}

void NPCManager::ResetSpawn() { spawnCooldown = false; }
void NPCManager::SpawnAllyNPCMelee() { SpawnAlly(npcAllyMelee); }
void NPCManager::SpawnAllyNPCRanged() { SpawnAlly(npcAllyRanged); }

void NPCManager::SpawnAlly(const engine::TemplateRef& ally) {
    if (spawnCooldown) return;
    // Set before the template is checked, so a request in a scene without an ally template also
    // starts the cooldown. Further requests of either kind return at once until ResetSpawn runs.
    spawnCooldown = true;
    Invoke("ResetSpawn", kAllySpawnCooldown);
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (ally.name.empty()) {
        engine::log::Warning("NPCManager: this scene has no ally template; the reward spawns nobody");
    } else {
        // Without a player the ally appears at the default Vec3 position.
        engine::Vec3 at = player ? player->transform().position() : engine::Vec3{};
        if (engine::SceneObject* spawned = engine::Instantiate(ally, at, engine::Quat::Identity()))
            spawned->SetName("Ally NPC");
    }
    // Reached whether or not an ally appeared, so the HUD call and the time scale don't depend on
    // the spawn; without a scene context the scale becomes 1.
    if (Hud* hud = Hud::Instance()) hud->EnableViewCanvasGroup(hud->View(Hud::kGameView), false, false, nullptr);
    engine::Time::SetTimeScale(scene ? scene->globalTimescale : 1.0f);
}

// Exact match only: with rows for levels 1, 2 and 5, asking for 3 gives null, not a neighbour. Of
// duplicate rows the first wins. The pointer leads into npcLevels, so don't keep it across changes
// to that list.
const NPCLevel* NPCManager::FindLevel(int level) const {
    auto row = std::ranges::find(npcLevels, level, &NPCLevel::level);
    return row == npcLevels.end() ? nullptr : &*row;
}
