// ZEBGameManager: the hub of a game scene (an island, the port or the open sea). The scene's start-up runs it
// once the profile is loaded (InitializeGame); it places the player's controller (the officer on land, the
// ship at sea), is the scene context that other parts read (live controller, POIs, the scene's area: see
// scene_context.h), handles death and resurrection, toggles the map view, shows and hides POIs, and loads
// scenes cleanly.
//
// It lives and dies with its scene. Its delayed calls are tweening-library calls (killed by LoadSceneCleanly
// and the next scene's start); pausing or resuming the application stores the active scene's name under
// "SCENE_TO_LOAD_AFTER_SPLASH_SCREEN" so the next cold start returns there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/game/load_main_scene.h"
#include "src/game/scene_context.h"

class CameraFollow;
class ChestRVPoi;
class TransitionPoi;

class ZEBGameManager : public SceneContext {
public:
    static constexpr const char* kSceneToLoadAfterSplashKey = LoadMainScene::kSceneToLoadAfterSplashKey;
    static constexpr const char* kLevelStartKeyPrefix = "GA_EVENT_STARTTIME_";

    static void Reflect(engine::ClassBuilder<ZEBGameManager>& c);
    static ZEBGameManager* Instance();

    engine::TemplateRef playerPrefab;      ///< the officer
    engine::TemplateRef playerShipPrefab;  ///< the ship
    engine::Vec3 deathPos;
    engine::Ref<TransitionPoi> transitionPoi;  ///< the scene's first transition POI (the harbour)
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<engine::Transform> cameraMapTransform;
    bool isShowingMap = false;
    engine::Vec3 onShowMapCameraOffset{0, 250, -80};
    engine::Vec3 offsetOld;
    engine::Vec3 scaleOfStacksParent{1, 1, 1};
    engine::Ref<engine::SceneObject> missionProgressBarsWorldSpace;
    std::vector<engine::Ref<ChestRVPoi>> chestPois;
    std::vector<engine::Ref<TransitionPoi>> transitionPois;
    engine::Ref<TransitionPoi> lastVisited;

    void OnCreate() override;
    void OnAppPause(bool paused) override;

    void InitializeGame();
    void SpawnPlayer(bool isRespawn);
    void ResurrectPlayer();
    void OnPlayerDied();
    /// Toggles the map view (the HUD's map button and its back button).
    void ZoomOutCameraToShowMap();
    void TogglePois(bool state);
    /// Shows or hides the first POI of that kind; nothing when the scene has none.
    void TogglePoi(PoiType type, bool state);
    /// Kills every tween (none completes) and loads the scene in place of this one (scene_loading.h: an
    /// unknown name is refused and logged).
    void LoadSceneCleanly(const std::string& sceneName);
    const std::vector<engine::Ref<ChestRVPoi>>& GetRvPois() const { return chestPois; }
    static bool FastApproximately(float a, float b, float threshold);

private:
    /// The persistent task's respawn: the sea's coin chest with that id comes back.
    void RespawnChest(const std::string& taskId);
    void SpawnBoat(bool isRespawn);
    void PlaceBoat(bool isRespawn);
    void SendLevelStartEventOnce();
    /// The map's icons (layer "MapObjects") are drawn only while the map is shown; closing it gives the
    /// camera back what it drew before (also after the map's icons-only view).
    void DrawMapIcons(bool shown);

    uint32_t drawnBeforeMap_ = 0;  ///< the main camera's culling mask bits
};
