// TransitionPoi: a harbour (on an island or in the port), a dock (on the open sea) or a minigame gate. Standing
// in it until its main task completes travels: the name of the scene being left is stored under
// "TRANSITION_POI_SCENE_NAME" and sceneToLoadForNextRegion is loaded cleanly (scene_loading.h: a name that is
// not in the scene index is refused with a log line and the player stays). A gate's task opens its view
// instead (ViewOpener); the view's minigame button travels, after fading the whole interface out and playing
// the transition timeline when there is one (its end is expected to call OnTransitionCompleted).
//
// The harbour opens for a cleared island: every second it reads the crime-rate record of the scene's area
// (the scene's PersistentDataManager, found at start-up; a scene without one has nothing to clear); once the record is complete with a progress of at least 100 it unlocks, once per
// scene load. Then the area's reward, if the officer's items hold one not claimed yet, is announced 2 s later
// (PlayerItems); the opening is announced (GameEvents::areaCleared: the NPC manager removes the criminals);
// and during the tutorial (reached by registered name, quiet while it is missing) the guiding arrow points
// here. Its two placement transforms tell the game manager where the player arrives.
//
// IslandCanvas is the harbour's sign: its key marker is hidden once the island's boss chest has been opened
// (the inventory holds "boss_<linkedArea>_killed"). TransitionAnim hides the player during a transition
// timeline.
#pragma once

#include <string>

#include "engine/anim/timeline.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "src/poi/poi_base.h"

class PersistentDataManager;

class IslandCanvas : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<IslandCanvas>& c);

    engine::Ref<engine::SceneObject> keyEnabled;  ///< shown while the island's boss key is still to be won
};

class TransitionPoi : public PoiBase {
public:
    static constexpr const char* kSceneNameKey = "TRANSITION_POI_SCENE_NAME";
    static constexpr float kRewardDelay = 2;          ///< s after the unlock
    static constexpr float kCanvasFadeTime = 0.5f;    ///< s, the interface fading out for the minigame
    static constexpr float kTutorialBannerDelay = 3;  ///< s

    static void Reflect(engine::ClassBuilder<TransitionPoi>& c);

    engine::Ref<engine::Timeline> playableTransition;  ///< optional, played by the minigame button
    engine::Ref<engine::Transform> placePlayerAtTransitionDoneTransform;  ///< arrival point
    engine::Ref<engine::Transform> placePlayerHereForTheFirstLoadOfScene;  ///< optional first placement on land
    engine::Ref<IslandCanvas> islandCanvas;
    engine::Ref<engine::Button> closeButton;       ///< optional, closes the view
    engine::Ref<engine::Button> minigameButton;    ///< bound in the scene
    engine::Ref<engine::Button> nextRegionButton;  ///< optional
    engine::Ref<engine::CanvasGroup> openViewOnEnter;  ///< the view, opened by the scene's own bindings
    bool gotUnlockedNow = false;  ///< the area-cleared unlock has run in this scene
    Area linkedArea = Area::Area1;  ///< on the sea: the island the dock leads to
    std::string sceneToLoadForMinigame;  ///< documents where a gate leads; the travel reads the next one
    std::string sceneToLoadForNextRegion;
    bool isShownTut = false;  ///< the tutorial guided the player here

    void OnStart() override;
    void UpdateEverySecond() override;
    void OnCompleteTask() override;

    void OnCloseButton();
    void OnNextRegionButtonClicked();
    void OnMinigameButtonClicked();
    void OnTransitionCompleted();
    void OnAreaUnlocked();

private:
    /// The scene's area has a complete crime-rate record at a progress of at least 100.
    bool IsAreaCleared() const;
    void GuidePlayerHere();
    void Travel();

    engine::Ref<PersistentDataManager> records_;  ///< the scene's area records, found at start-up (none at sea)
};

class TransitionAnim : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<TransitionAnim>& c);

    engine::Ref<engine::SceneObject> player;  ///< the object tagged "Player", found at first activation

    void OnStart() override;
    void HidePlayer();
};
