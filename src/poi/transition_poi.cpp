/*
 * Opens the way to another scene and takes the player there. A once-a-second tick polls whether
 * the scene's area is cleared; the first time it is, a pending reward is scheduled, the clearing
 * is announced and the tutorial arrow may be aimed here. Travel is the single exit: task
 * completion, the next-region button and the minigame button end in it, the last possibly through
 * a timeline that has to call OnTransitionCompleted. OnStart finds the records the tick reads, so
 * until it has run the area counts as not cleared. Two small components registered here hold the
 * sign's key marker and hide the player.
 */
#include "src/poi/transition_poi.h"

#include <optional>

#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/named_calls.h"
#include "src/game/scene_context.h"
#include "src/game/scene_loading.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_items.h"
#include "src/save/persistent_data_manager.h"
#include "src/save/player_profile.h"
#include "src/services/haptics_manager.h"
#include "src/ui/hud.h"
#include "src/ui/ui_tweens.h"

void IslandCanvas::Reflect(engine::ClassBuilder<IslandCanvas>& c) { c.Field("keyEnabled", &IslandCanvas::keyEnabled); }
ENGINE_REGISTER(IslandCanvas, "IslandCanvas");

void TransitionPoi::Reflect(engine::ClassBuilder<TransitionPoi>& c) {
    c.Base<PoiBase>()
        .Field("playableTransition", &TransitionPoi::playableTransition)
        .Field("placePlayerAtTransitionDoneTransform", &TransitionPoi::placePlayerAtTransitionDoneTransform)
        .Field("placePlayerHereForTheFirstLoadOfScene", &TransitionPoi::placePlayerHereForTheFirstLoadOfScene)
        .Field("islandCanvas", &TransitionPoi::islandCanvas)
        .Field("closeButton", &TransitionPoi::closeButton)
        .Field("minigameButton", &TransitionPoi::minigameButton)
        .Field("nextRegionButton", &TransitionPoi::nextRegionButton)
        .Field("openViewOnEnter", &TransitionPoi::openViewOnEnter)
        .Field("gotUnlockedNow", &TransitionPoi::gotUnlockedNow)
        .Field("linkedArea", &TransitionPoi::linkedArea)
        .Field("sceneToLoadForMinigame", &TransitionPoi::sceneToLoadForMinigame)
        .Field("sceneToLoadForNextRegion", &TransitionPoi::sceneToLoadForNextRegion)
        .Field("isShownTut", &TransitionPoi::isShownTut)
        .Method("OnCloseButton", &TransitionPoi::OnCloseButton)
        .Method("OnNextRegionButtonClicked", &TransitionPoi::OnNextRegionButtonClicked)
        .Method("OnMinigameButtonClicked", &TransitionPoi::OnMinigameButtonClicked)
        .Method("OnTransitionCompleted", &TransitionPoi::OnTransitionCompleted)
        .Method("OnAreaUnlocked", &TransitionPoi::OnAreaUnlocked);
}
ENGINE_REGISTER(TransitionPoi, "TransitionPoi");

namespace {

// The tutorial and its guiding arrow, reached by their registered names.
constexpr const char* kTutorial = "TutorialManager";
constexpr const char* kGuide = "GuidingSystem";

void SelectionHaptic() {
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->SelectionVibrate();
}

}  // namespace

// ---- start-up and the second tick

void TransitionPoi::OnStart() {
    PoiBase::OnStart();
    records_ = PersistentDataManager::Instance();
    if (closeButton) closeButton->ReplaceListeners(this, [this] { OnCloseButton(); });
    if (nextRegionButton) nextRegionButton->ReplaceListeners(this, [this] { OnNextRegionButtonClicked(); });
    PlayerProfile* profile = PlayerProfile::Instance();
    // The key is built from linkedArea, not from the scene's current area, so a dock at sea can
    // show the state of the island it leads to. Only the presence of the entry counts; its value
    // is not read.
    const std::string bossKey = "boss_" + engine::EnumName(linkedArea) + "_killed";
    if (profile && profile->GetInventoryAttributeDataByKey(bossKey) && islandCanvas && islandCanvas->keyEnabled)
        islandCanvas->keyEnabled->SetActive(false);
}

// Both conditions must hold: a record at full progress whose isCompleted is still false keeps the
// way shut. Without a records manager or a record for the area the answer is false, so such a
// scene never unlocks from the tick.
bool TransitionPoi::IsAreaCleared() const {
    PersistentDataManager* records = records_.get();
    const std::string area = engine::EnumName(SceneContext::CurrentArea());
    const AreaProgress* crimeRate = records ? records->GetProgressForArea(area) : nullptr;
    return crimeRate && crimeRate->IsClearedForTransition() && crimeRate->isCompleted;
}

void TransitionPoi::UpdateEverySecond() {
    PoiBase::UpdateEverySecond();
    // The flag is tested first, so the records are no longer looked up once the unlock has run.
    // Because it is set in the same pass, GuidePlayerHere also gets one chance per scene load: a
    // tutorial that is not at the right step at that moment is not tried again by later ticks.
    if (gotUnlockedNow || !IsAreaCleared()) return;
    OnAreaUnlocked();
    gotUnlockedNow = true;
    GuidePlayerHere();
}

void TransitionPoi::OnAreaUnlocked() {
    const Area area = SceneContext::CurrentArea();
    const SceneContext* scene = SceneContext::Instance();
    PlayerItems* items = scene && scene->pc ? scene->pc->playerItems.get() : nullptr;
    if (const AreaCompletedReward* reward = items ? items->UnclaimedRewardFor(area) : nullptr) {
        UnlockPoi(false);
        engine::Ref<PlayerItems> announcer(items);
        // The call fires kRewardDelay seconds later, when the item list may have changed or the
        // player may be gone. It therefore carries its own copy of the reward and a Ref that is
        // checked before use, instead of the two raw pointers.
        engine::tween::DelayedCall(kRewardDelay, [announcer, shown = *reward] {
            if (PlayerItems* live = announcer.get()) live->ShowClaimRewardWithReward(shown);
        }).SetTarget(*this);
    }
    engine::log::Info(object().name(), ": ", engine::EnumName(area), " is cleared; the way on is open");
    GameEvents::Get().areaCleared.Invoke(area);
    UnlockPoi(true);
}

// Works only while the tutorial reports itself as running. In Area1 it also needs the step right
// after the first shop upgrade and a player not guided before; in Area2 the running tutorial is
// enough; elsewhere it does nothing.
void TransitionPoi::GuidePlayerHere() {
    std::optional<engine::Value> tutorial = FieldOfInstanceIfRegistered(kTutorial, "isTutorial");
    if (!tutorial || !tutorial->AsBool()) return;
    const Area area = SceneContext::CurrentArea();
    if (area == Area::Area1) {
        std::optional<engine::Value> step = FieldOfInstanceIfRegistered(kTutorial, "activeTutorialStep");
        if (isShownTut || !step || step->AsInt() != static_cast<int>(TutorialStep::AfterBoughtUpgradeInShop)) return;
    } else if (area != Area::Area2) {
        return;
    }
    isShownTut = true;
    if (const SceneContext* scene = SceneContext::Instance()) ShowFirstPoiOfType(*scene, PoiType::Transition, true);
    SetFieldOfInstanceIfRegistered(kGuide, "isSystemActive", engine::Value(true));
    // The guide is reached by name without its type, so the target is handed over as this object's
    // path in a generic Value.
    CallOnInstanceIfRegistered(kGuide, "PointTo", {engine::Value(object().Path())});
    if (std::optional<engine::Value> arrow = FieldOfInstanceIfRegistered(kGuide, "arrowCursor1"))
        CallOnInstanceIfRegistered(kGuide, "EnableCursor", {*arrow});
    // The arrow is already set up at this point, so a scene without a Hud loses the banners but
    // not the guidance.
    Hud* hud = Hud::Instance();
    if (!hud) return;
    hud->ShowCompleteTopBanner();
    if (std::optional<engine::Value> text = FieldOfInstanceIfRegistered(kTutorial, "goToNextAreaTextTutorial"))
        hud->ShowTopBannerV2(text->AsString(), kTutorialBannerDelay);
}

// ---- travel

void TransitionPoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    Travel();
}

void TransitionPoi::OnTransitionCompleted() { Travel(); }

void TransitionPoi::Travel() {
    // The name is read before the load is requested, while the scene being left is still the
    // active one. It is stored only if the load is accepted, so a refused travel leaves the
    // previously stored name in place.
    const std::string leaving = engine::Scenes().activeSceneName();
    if (LoadSceneCleanly(sceneToLoadForNextRegion)) engine::Store().SetString(kSceneNameKey, leaving);
}

void TransitionPoi::OnCloseButton() {
    SelectionHaptic();
    engine::log::Info(object().name(), ": view closed");
    // The view is closed by switching the Hud to its game view; openViewOnEnter itself is not
    // touched here.
    if (Hud* hud = Hud::Instance()) hud->EnableViewCanvasGroup(hud->View(Hud::kGameView), true, true, nullptr);
}

void TransitionPoi::OnNextRegionButtonClicked() {
    SelectionHaptic();
    engine::log::Info(object().name(), ": on to ", sceneToLoadForNextRegion);
    Travel();
}

void TransitionPoi::OnMinigameButtonClicked() {
    SelectionHaptic();
    engine::log::Info(object().name(), ": minigame ", sceneToLoadForNextRegion);
    // A scene that cannot be loaded is refused (and logged) before the interface fades out.
    if (engine::Scenes().BuildIndexOf(sceneToLoadForNextRegion) < 0) {
        Travel();
        return;
    }
    if (Hud* hud = Hud::Instance(); hud && hud->wholeCanvasCG) FadeGroup(*hud->wholeCanvasCG, 0, kCanvasFadeTime);
    // The fade is started but not waited for. With a timeline the travel waits for its call to
    // OnTransitionCompleted; without one it is requested at once, in this same click.
    if (engine::Timeline* timeline = playableTransition.get())
        timeline->Play();
    else
        OnTransitionCompleted();
}

// ---- the player hidden by a transition timeline

void TransitionAnim::Reflect(engine::ClassBuilder<TransitionAnim>& c) {
    c.Field("player", &TransitionAnim::player).Method("HidePlayer", &TransitionAnim::HidePlayer);
}
ENGINE_REGISTER(TransitionAnim, "TransitionAnim");

// The lookup overwrites whatever the player field held before. If HidePlayer runs while nothing is
// set, it does nothing.
void TransitionAnim::OnStart() { player = engine::FindWithTag("Player"); }

void TransitionAnim::HidePlayer() {
    if (engine::SceneObject* p = player.get()) p->SetActive(false);
}
