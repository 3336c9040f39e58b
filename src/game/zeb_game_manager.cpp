/*
 * Runs a scene from start-up through death, respawn and the map view. InitializeGame prepares
 * tweens and POIs, then calls SpawnPlayer, which creates the officer at once on land but goes
 * through delayed calls at sea (SpawnBoat, then PlaceBoat). Both paths set pcBase, the controller
 * that death handling and the map view work on. OnPlayerDied records deathPos and shuts the
 * controller down; ResurrectPlayer spawns a new one at that position. The map toggle depends on
 * offsetOld, which InitializeGame takes from the camera.
 */
#include "src/game/zeb_game_manager.h"

#include <cmath>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/scene_loading.h"
#include "src/game/time_manager.h"
#include "src/missions/mission_manager.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc.h"
#include "src/npc/npc_manager.h"
#include "src/player/activate_weapon_button.h"
#include "src/player/camera_follow.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"
#include "src/poi/chest_poi.h"
#include "src/poi/poi_base.h"
#include "src/poi/transition_poi.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"
#include "src/ui/canvas_manager.h"
#include "src/ui/ui_tweens.h"
#include "src/ui/xp_canvas.h"

void ZEBGameManager::Reflect(engine::ClassBuilder<ZEBGameManager>& c) {
    c.Field("activeArea", &ZEBGameManager::activeArea)
        .Field("playerPrefab", &ZEBGameManager::playerPrefab)
        .Field("playerShipPrefab", &ZEBGameManager::playerShipPrefab)
        .Field("pc", &ZEBGameManager::pc)
        .Field("pcBoat", &ZEBGameManager::pcBoat)
        .Field("pcBase", &ZEBGameManager::pcBase)
        .Field("deathPos", &ZEBGameManager::deathPos)
        .Field("chestPoiForBoss", &ZEBGameManager::chestPoiForBoss)
        .Field("globalTimescale", &ZEBGameManager::globalTimescale).Range(0, engine::Time::kMaxTimeScale)
        .Field("poiBases", &ZEBGameManager::poiBases)
        .Field("transitionPoi", &ZEBGameManager::transitionPoi)
        .Field("cameraFollow", &ZEBGameManager::cameraFollow)
        .Field("cameraMapTransform", &ZEBGameManager::cameraMapTransform)
        .Field("isShowingMap", &ZEBGameManager::isShowingMap)
        .Field("onShowMapCameraOffset", &ZEBGameManager::onShowMapCameraOffset)
        .Field("offsetOld", &ZEBGameManager::offsetOld)
        .Field("scaleOfStacksParent", &ZEBGameManager::scaleOfStacksParent)
        .Field("missionProgressBarsWorldSpace", &ZEBGameManager::missionProgressBarsWorldSpace)
        .Field("chestPois", &ZEBGameManager::chestPois)
        .Field("transitionPois", &ZEBGameManager::transitionPois)
        .Field("lastVisited", &ZEBGameManager::lastVisited)
        .Method("InitializeGame", &ZEBGameManager::InitializeGame)
        .Method("SpawnPlayer", &ZEBGameManager::SpawnPlayer)
        .Method("ResurrectPlayer", &ZEBGameManager::ResurrectPlayer)
        .Method("OnPlayerDied", &ZEBGameManager::OnPlayerDied)
        .Method("ZoomOutCameraToShowMap", &ZEBGameManager::ZoomOutCameraToShowMap)
        .Method("TogglePois", &ZEBGameManager::TogglePois)
        .Method("TogglePoi", &ZEBGameManager::TogglePoi)
        .Method("LoadSceneCleanly", &ZEBGameManager::LoadSceneCleanly);
}
ENGINE_REGISTER(ZEBGameManager, "ZEBGameManager");

void ZEBGameManager::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.playerDied.Subscribe(this, [this] { OnPlayerDied(); });
    events.chestRespawnDue.Subscribe(this, [this](const std::string& taskId) { RespawnChest(taskId); });
}

void ZEBGameManager::RespawnChest(const std::string& taskId) {
    // Chests that are gone are skipped, the first match ends the search, and an id that matches
    // none changes nothing.
    for (const engine::Ref<ChestRVPoi>& chest : chestPois) {
        if (chest && chest->uniquePoiId == taskId) {
            chest->object().SetActive(true);
            return;
        }
    }
}

ZEBGameManager* ZEBGameManager::Instance() {
    static engine::Ref<ZEBGameManager> cache;
    return engine::FindInstance(cache);
}

bool ZEBGameManager::FastApproximately(float a, float b, float threshold) { return engine::mathf::Within(a, b, threshold); }

void ZEBGameManager::OnAppPause(bool paused) {
    const std::string& scene = engine::Scenes().activeSceneName();
    engine::Store().SetString(kSceneToLoadAfterSplashKey, scene);
    engine::log::Info(paused ? "Application paused" : "Application resumed", " in ", scene, " after ",
                      engine::Time::RealtimeSinceStartup(), " s");
}

void ZEBGameManager::InitializeGame() {
    // Must stay ahead of the rest: SpawnPlayer and the level-start event below use delayed calls,
    // which are tweens too and would be killed with the others.
    engine::tween::KillAll();
    engine::World::Current().tweens().SetCapacity(2000, 2000);
    // Kept as the offset that closing the map returns to, so it must be read before the map is
    // first opened.
    if (cameraFollow) offsetOld = cameraFollow->offset;
    engine::Time::SetTimeScale(globalTimescale);
    // Appends without clearing, so InitializeGame should run once per scene to keep each POI
    // listed once.
    for (PoiBase* poi : engine::FindObjectsOfType<PoiBase>()) poiBases.emplace_back(poi);
    SpawnPlayer(false);
    if (ChestPoi* chest = engine::FindObjectOfType<ChestPoi>()) {
        chestPoiForBoss = chest;
        chest->object().SetActive(false);
    }
    // On land pc and pcBase are already set here. At sea the ship comes only after the delayed
    // calls, so neither this Init nor the NPC manager's can count on it.
    if (MissionManager* missions = MissionManager::Instance()) missions->Init();
    if (PlayerProfile* profile = PlayerProfile::Instance()) profile->UpdateLastVisitedArea(activeArea);
    if (NPCManager* npcs = NPCManager::Instance()) npcs->Init();
    // Set after SpawnPlayer, yet in time for the officer's placement, which waits for a delayed
    // call.
    transitionPoi = engine::FindObjectOfType<TransitionPoi>();
    engine::tween::DelayedCall(2, [this] { SendLevelStartEventOnce(); }).SetTarget(*this);
}

void ZEBGameManager::SendLevelStartEventOnce() {
    std::string area = engine::EnumName(activeArea);
    std::string key = kLevelStartKeyPrefix + area;
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    // The key marks an area as reported. It is written only once the event has been logged, so a
    // start without the services leaves it unset and a later start tries again.
    if (engine::Store().HasKey(key) || !services) return;
    services->LogLevelStartEvent(area);
    TimeManager* clock = TimeManager::Instance();
    // The value is the world time cut to whole seconds, or 0 without a clock. Since the test above
    // asks only whether the key exists, a stored 0 counts as reported as well.
    engine::Store().SetInt(key, clock ? static_cast<int>(clock->gameWorldTime) : 0);
}

void ZEBGameManager::SpawnPlayer(bool isRespawn) {
    if (XPCanvas* xp = XPCanvas::Instance(); xp && xp->cg) FadeGroup(*xp->cg, 1, 0.2f);
    if (activeArea == Area::OpenSeaWater) {
        SpawnBoat(isRespawn);
        return;
    }
    // The previous officer is removed before its replacement is created, so a respawn does not
    // leave two.
    if (pc) engine::Destroy(&pc->object());
    engine::SceneObject* officer = engine::Instantiate(playerPrefab);
    pc = officer ? officer->GetComponent<PlayerController>() : nullptr;
    // Shared code reads pcBase, so it has to follow pc at each spawn; it becomes null when the
    // prefab gives no controller.
    pcBase = pc.get();
    if (!pc) {
        engine::log::Error("ZEBGameManager: playerPrefab \"", playerPrefab.name, "\" gives no PlayerController");
        return;
    }
    if (isRespawn) {
        pc->transform().SetPosition(deathPos);
        return;
    }
    // Waits because InitializeGame finds transitionPoi only after SpawnPlayer returns. Both
    // references are tested inside the call, since either may be missing by then. The first-load
    // spot is preferred, then the usual arrival spot; with neither, the officer stays where it was
    // created.
    engine::tween::DelayedCall(0.01f, [this] {
        if (!transitionPoi || !pc) return;
        engine::Transform* place = transitionPoi->placePlayerHereForTheFirstLoadOfScene.get();
        if (!place) place = transitionPoi->placePlayerAtTransitionDoneTransform.get();
        if (place) pc->transform().SetPosition(place->position());
    }).SetTarget(*this);
}

void ZEBGameManager::SpawnBoat(bool isRespawn) {
    // The new ship appears about 0.15 s after this call (0.05 s here, then 0.1 s before
    // PlaceBoat), so code that runs right after SpawnPlayer at sea must not expect it in pcBase.
    engine::tween::DelayedCall(0.05f, [this, isRespawn] {
        // Rebuilt at each spawn, so the search for the dock sees the transition POIs present now
        // and not those of an earlier spawn.
        transitionPois.clear();
        for (TransitionPoi* poi : engine::FindObjectsOfType<TransitionPoi>()) transitionPois.emplace_back(poi);
        PlayerProfile* profile = PlayerProfile::Instance();
        // Cleared first, so that without a profile or a matching POI PlaceBoat gets null and picks
        // its own dock.
        lastVisited = nullptr;
        for (const engine::Ref<TransitionPoi>& poi : transitionPois)
            if (profile && poi->linkedArea == profile->player.lastVisitedArea) {
                lastVisited = poi;
                break;
            }
        if (pcBoat) engine::Destroy(&pcBoat->object());
        engine::tween::DelayedCall(0.1f, [this, isRespawn] { PlaceBoat(isRespawn); }).SetTarget(*this);
    }).SetTarget(*this);
}

void ZEBGameManager::PlaceBoat(bool isRespawn) {
    TransitionPoi* dock = lastVisited.get();
    // Runs only when no last visited dock was found, and stops at the first POI linked to Area1.
    for (size_t i = 0; !dock && i < transitionPois.size(); ++i)
        if (transitionPois[i] && transitionPois[i]->linkedArea == Area::Area1) dock = transitionPois[i].get();
    engine::Transform* arrival = dock ? dock->placePlayerAtTransitionDoneTransform.get() : nullptr;
    if (!arrival) engine::log::Warning("ZEBGameManager: no dock to place the ship at; it starts at the origin");
    // Created under the arrival point to take its place there. Without one it has no parent, and
    // the ship is still created.
    engine::SceneObject* ship = engine::Instantiate(playerShipPrefab, arrival ? &arrival->object() : nullptr);
    pcBoat = ship ? ship->GetComponent<PlayerControllerBoat>() : nullptr;
    pcBase = pcBoat.get();
    if (!pcBoat) {
        engine::log::Error("ZEBGameManager: playerShipPrefab \"", playerShipPrefab.name, "\" gives no PlayerControllerBoat");
        return;
    }
    // Detached so that the ship does not stay tied to the dock; the scale is then set to one so
    // that none of the dock's scale remains.
    ship->transform().SetParent(nullptr);
    ship->transform().SetLocalScale(engine::Vec3::One());
    if (cameraFollow) cameraFollow->target = &ship->transform();
    // Comes after the docking steps, so on a respawn the death position wins over the dock.
    if (isRespawn) ship->transform().SetPosition(deathPos);
}

void ZEBGameManager::ResurrectPlayer() {
    // Brings the controller and the XP display back; the lines below undo the view change and the
    // currency fade made in OnPlayerDied.
    SpawnPlayer(true);
    if (CanvasManager* canvas = CanvasManager::Instance()) {
        canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kGameView), false, false, nullptr);
        if (canvas->currencyCg) FadeGroup(*canvas->currencyCg, 1, 0.2f);
    }
}

void ZEBGameManager::OnPlayerDied() {
    PlayerControllerBase* player = pcBase.get();
    if (!player) {
        engine::log::Error("ZEBGameManager: OnPlayerDied without a live controller");
        return;
    }
    // Read before the ship starts to sink or the officer goes limp, so the respawn uses the place
    // of death and not where the body ends up.
    deathPos = player->transform().position();
    if (player->pcType == PlayerControllerType::Boat) {
        if (auto* boat = dynamic_cast<PlayerControllerBoat*>(player)) boat->OnDeathFx();
        // Relative, so the ship sinks 20 units below its current height over 2 s, whatever that
        // height is.
        engine::tween::LocalMoveY(player->transform(), -20, 2).SetRelative();
    } else if (auto* officer = dynamic_cast<PlayerController*>(player)) {
        officer->RagdollPlayer();
    }

    CanvasManager* canvas = CanvasManager::Instance();
    if (canvas) {
        if (canvas->currencyCg) FadeGroup(*canvas->currencyCg, 0, 0.2f);
        for (const engine::Ref<ActivateWeaponButton>& button : canvas->weaponButtons)
            if (button && button->b) button->b->interactable = false;
    }
    if (XPCanvas* xp = XPCanvas::Instance(); xp && xp->cg) FadeGroup(*xp->cg, 0, 0.2f);
    if (canvas) canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kDeathView), false, false, nullptr);

    player->isControllable = false;
    if (player->playerCanvas) player->playerCanvas->object().SetActive(false);
    if (auto* body = player->GetComponent<engine::Collider>()) body->SetEnabled(false);
    player->SetEnabled(false);
    // This list, and the NPC triggers and flags below, are emptied by hand so that no contact from
    // before the death still counts.
    if (player->frontTrigger) player->frontTrigger->npcInTrigger.clear();
    if (player->playerDamage && player->playerDamage->activeWeapon && player->playerDamage->activeWeapon->projectorObject)
        player->playerDamage->activeWeapon->projectorObject->SetActive(false);
    if (player->playerHealth) player->playerHealth->isDead = true;

    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) {
        if (area->blue) area->blue->isPlayerInTrigger = false;
        if (area->green) area->green->isPlayerInTrigger = false;
        // Loops over a copy of the list, so the loop stays valid even if OnExitedAreaBounds
        // changes activeNpcs.
        for (const engine::Ref<NPC>& npc : std::vector<engine::Ref<NPC>>(area->activeNpcs)) {
            if (!npc) continue;
            if (npc->infrontOfNpcTrigger) npc->infrontOfNpcTrigger->objectsInsideTrigger.clear();
            npc->OnExitedAreaBounds(area->center);
        }
    }
    if (PlayerProfile* profile = PlayerProfile::Instance()) profile->AddToAttribute("stat_totalDied", 1);
}

void ZEBGameManager::ZoomOutCameraToShowMap() {
    CanvasManager* canvas = CanvasManager::Instance();
    // The live controller: on land that is the officer; at sea it gives the camera back to the ship.
    PlayerControllerBase* player = pcBase.get();
    // Both stacks and outline may be null, without a player or without the part, so each use below
    // tests them.
    engine::Transform* stacks =
        player && player->playerCarryMultiple ? player->playerCarryMultiple->parentableTransform.get() : nullptr;
    engine::Outline* outline = player ? player->outline.get() : nullptr;
    if (!isShowingMap) {
        if (cameraFollow) {
            cameraFollow->target = cameraMapTransform;
            engine::tween::To(*cameraFollow, &CameraFollow::offset, onShowMapCameraOffset, 0.2f);
        }
        if (canvas) canvas->EnableViewCanvasGroup(canvas->View("MapView"), false, false, nullptr);
        isShowingMap = true;
        if (outline) {
            // Turned off first, so that turning it on is a real change even if it was on already.
            outline->SetEnabled(false);
            outline->SetEnabled(true);
        }
        // A zero scale hides the carried stacks without deactivating them; closing the map sets
        // scaleOfStacksParent, not the scale found here, so that field must hold their normal
        // size.
        if (stacks) stacks->SetLocalScale(engine::Vec3::Zero());
        if (missionProgressBarsWorldSpace) missionProgressBarsWorldSpace->SetActive(true);
        DrawMapIcons(true);
    } else {
        if (cameraFollow) {
            cameraFollow->target = player ? &player->transform() : nullptr;
            // Starts the way back from the full map offset, even if the map was closed before the
            // 0.2 s opening move had finished.
            cameraFollow->offset = onShowMapCameraOffset;
            engine::tween::To(*cameraFollow, &CameraFollow::offset, offsetOld, 0.2f);
        }
        if (canvas) canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kGameView), false, false, nullptr);
        isShowingMap = false;
        if (outline) outline->SetEnabled(false);
        if (stacks) stacks->SetLocalScale(scaleOfStacksParent);
        if (missionProgressBarsWorldSpace) missionProgressBarsWorldSpace->SetActive(false);
        DrawMapIcons(false);
    }
}

void ZEBGameManager::DrawMapIcons(bool shown) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    if (shown) {
        // Calls must alternate, shown first: a second call with true would save a mask that
        // already has the icons, and false without an earlier true would restore the initial 0,
        // which draws no layer. The isShowingMap switch provides that order.
        drawnBeforeMap_ = camera->cullingMask.bits;
        camera->cullingMask = camera->cullingMask | engine::CullingMask::Of({"MapObjects"});
    } else {
        camera->cullingMask.bits = drawnBeforeMap_;
    }
}

void ZEBGameManager::TogglePois(bool state) {
    // Reaches only what poiBases holds, and skips entries whose POI is gone.
    for (const engine::Ref<PoiBase>& poi : poiBases)
        if (poi) ShowPoi(*poi, state);
}

void ZEBGameManager::TogglePoi(PoiType type, bool state) { ShowFirstPoiOfType(*this, type, state); }

// The leading :: picks the free function; without it the name would mean this method, which would
// call itself without end.
void ZEBGameManager::LoadSceneCleanly(const std::string& sceneName) { ::LoadSceneCleanly(sceneName); }
