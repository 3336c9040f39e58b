#include "src/game/zeb_game_manager.h"

#include <cmath>

#include "engine/core/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "src/missions/mission_manager.h"
#include "src/npc/npc_area.h"
#include "src/player/camera_follow.h"
#include "src/player/player_controller_base.h"
#include "src/poi/poi_base.h"
#include "src/save/player_profile.h"

void ZEBGameManager::Reflect(engine::ClassBuilder<ZEBGameManager>& c) {
    c.Field("activeArea", &ZEBGameManager::activeArea)
        .Field("playerPrefab", &ZEBGameManager::playerPrefab)
        .Field("playerShipPrefab", &ZEBGameManager::playerShipPrefab)
        .Field("pc", &ZEBGameManager::pc)
        .Field("pcBoat", &ZEBGameManager::pcBoat)
        .Field("pcBase", &ZEBGameManager::pcBase)
        .Field("deathPos", &ZEBGameManager::deathPos)
        .Field("chestPoiForBoss", &ZEBGameManager::chestPoiForBoss)
        .Field("globalTimescale", &ZEBGameManager::globalTimescale)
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
        .Method("InitializeGame", &ZEBGameManager::InitializeGame);
}
ENGINE_REGISTER(ZEBGameManager, "ZEBGameManager");

ZEBGameManager* ZEBGameManager::Instance() {
    static engine::Ref<ZEBGameManager> cache;
    return engine::FindInstance(cache);
}

bool ZEBGameManager::FastApproximately(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }

void ZEBGameManager::OnAppPause(bool paused) {
    const std::string& scene = engine::Scenes().activeSceneName();
    engine::Store().SetString(kSceneToLoadAfterSplashKey, scene);
    engine::log::Info(paused ? "Application paused" : "Application resumed", " in ", scene, " after ",
                      engine::Time::RealtimeSinceStartup(), " s");
}

void ZEBGameManager::InitializeGame() {
    if (cameraFollow) offsetOld = cameraFollow->offset;
    engine::Time::SetTimeScale(globalTimescale);
    poiBases.clear();
    for (PoiBase* poi : engine::FindObjectsOfType<PoiBase>()) poiBases.emplace_back(poi);
    if (ChestPoi* chest = engine::FindObjectOfType<ChestPoi>()) {
        chestPoiForBoss = chest;
        chest->object().SetActive(false);
    }
    if (MissionManager* missions = MissionManager::Instance()) missions->Init();
    if (PlayerProfile* profile = PlayerProfile::Instance()) profile->UpdateLastVisitedArea(activeArea);
    if (NPCManager* npcs = NPCManager::Instance()) npcs->Init();
    transitionPoi = engine::FindObjectOfType<TransitionPoi>();
}
