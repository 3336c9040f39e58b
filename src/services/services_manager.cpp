/*
 * Runs the ad start-up, the loading-bar steps that release the game scene, the ad interval clock
 * and the ad events sent to analytics. OnCreate fills in the keys and the active unit lists, which
 * Init's coroutine needs when it starts the ad SDK; the SDK's answer starts a second coroutine
 * that sees to consent, loads the units and sets initialized. Each stage adds a delayed step, and
 * once the steps reach the number of rewarded units readyForSceneLoad turns true. OnEnable and
 * OnDisable connect and disconnect the handlers for ad events, whose loads and failures can add
 * steps too.
 */
#include "src/services/services_manager.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/kept_singleton.h"
#include "src/game/load_main_scene.h"
#include "src/services/services_config.h"

namespace ZEB {

void AdConfig::Reflect(engine::RecordBuilder<AdConfig>& r) {
    r.Field("placementName", &AdConfig::placementName)
        .Field("adIdAndroid", &AdConfig::adIdAndroid)
        .Field("adIdIos", &AdConfig::adIdIos);
}

void ActiveAdConfig::Reflect(engine::RecordBuilder<ActiveAdConfig>& r) {
    r.Field("placementName", &ActiveAdConfig::placementName).Field("adId", &ActiveAdConfig::adId);
}

void ServicesManager::Reflect(engine::ClassBuilder<ServicesManager>& c) {
    c.Field("initialized", &ServicesManager::initialized)
        .Field("dummyAdsEnabled", &ServicesManager::dummyAdsEnabled)
        .Field("dummyInterstitial", &ServicesManager::dummyInterstitial)
        .Field("dummyRv", &ServicesManager::dummyRv)
        .Field("minAdInterval", &ServicesManager::minAdInterval)
        .Field("currentIntervalTime", &ServicesManager::currentIntervalTime)
        .Field("canShowAd", &ServicesManager::canShowAd)
        .Field("adSdkKey", &ServicesManager::adSdkKey)
        .Field("attributionKey", &ServicesManager::attributionKey)
        .Field("activeBan", &ServicesManager::activeBan)
        .Field("activeRv", &ServicesManager::activeRv)
        .Field("activeInt", &ServicesManager::activeInt)
        .Field("bannerAndroid", &ServicesManager::bannerAndroid)
        .Field("bannerIos", &ServicesManager::bannerIos)
        .Field("interstitialUnits", &ServicesManager::interstitialUnits)
        .Field("activeInterstitialUnits", &ServicesManager::activeInterstitialUnits)
        .Field("rewardedUnits", &ServicesManager::rewardedUnits)
        .Field("activeRewardedUnits", &ServicesManager::activeRewardedUnits)
        .Field("loadedOnce", &ServicesManager::loadedOnce)
        .Field("consentDone", &ServicesManager::consentDone)
        .Field("maxCount", &ServicesManager::maxCount)
        .Field("currentCount", &ServicesManager::currentCount)
        .Field("editorVal", &ServicesManager::editorVal)
        .Field("readyForSceneLoad", &ServicesManager::readyForSceneLoad)
        .Field("lms", &ServicesManager::lms)
        .Method("Init", &ServicesManager::Init)
        .Method("SortIDs", &ServicesManager::SortIDs)
        .Method("ShowInterstitial", &ServicesManager::ShowInterstitial)
        .Method("ShowBanner", &ServicesManager::ShowBanner)
        .Method("GetRewardedAdUnitIdViaPlacementName", &ServicesManager::GetRewardedAdUnitIdViaPlacementName)
        .Method("ReloadSpecificRewarded", &ServicesManager::ReloadSpecificRewarded)
        .Method("ResetAdCounters", &ServicesManager::ResetAdCounters)
        .Method("OnRvComplete", &ServicesManager::OnRvComplete)
        .Method("StartReward", &ServicesManager::StartReward)
        .Method("GiveRewardEditor", &ServicesManager::GiveRewardEditor)
        .Method("OnAdSdkInitialized", &ServicesManager::OnAdSdkInitialized)
        .Method("OnGameEventManagerInitialized", &ServicesManager::OnGameEventManagerInitialized)
        .Method("LogLevelStartEvent", &ServicesManager::LogLevelStartEvent)
        .Method("LogLevelFinishEvent", &ServicesManager::LogLevelFinishEvent)
        .Method("LogLighthouseUnlockEvent", &ServicesManager::LogLighthouseUnlockEvent)
        .Method("LogPlayerLevelDesignEvent", &ServicesManager::LogPlayerLevelDesignEvent)
        .Method("LogFirstGunWeaponSwitchEvent", &ServicesManager::LogFirstGunWeaponSwitchEvent)
        .Method("LogRvInitiatedDesignEvent", &ServicesManager::LogRvInitiatedDesignEvent)
        .Method("LogRvInitiatedDesignEventOnRvStartSuccess", &ServicesManager::LogRvInitiatedDesignEventOnRvStartSuccess)
        .Method("LogKillEvent", &ServicesManager::LogKillEvent)
        .Method("LogLevelUpEvent", &ServicesManager::LogLevelUpEvent)
        .Method("LogQuestCompleteEvent", &ServicesManager::LogQuestCompleteEvent)
        .Method("LogMissionRvClaim", &ServicesManager::LogMissionRvClaim)
        .Method("LogBossChestOpen", &ServicesManager::LogBossChestOpen)
        .Method("LogCoinChestOpen", &ServicesManager::LogCoinChestOpen)
        .Method("LogHomePOI", &ServicesManager::LogHomePOI)
        .Method("LogShopRvUpgrade", &ServicesManager::LogShopRvUpgrade)
        .Method("LogShopSinkUpgrade", &ServicesManager::LogShopSinkUpgrade)
        .Method("LogCashPoiUnlock", &ServicesManager::LogCashPoiUnlock)
        .Method("SendAttributionEvent", &ServicesManager::SendAttributionEvent);
}
ENGINE_REGISTER(ServicesManager, "ServicesManager");

ServicesManager* ServicesManager::Instance() {
    static engine::Ref<ServicesManager> cache;
    return engine::FindInstance(cache);
}

// One journal stands behind analytics, attribution and the social platform, so their events share
// one sequence. Members are initialized in the order the class declares them, so journal_ has to
// be declared before the three that take its pointer.
ServicesManager::ServicesManager()
    : journal_(std::make_unique<EventJournal>(engine::World::Current().config().saveDir)),
      adSdk_(std::make_unique<StandInAdSdk>(*this)),
      analytics_(journal_.get()),
      attribution_(journal_.get()),
      social_(journal_.get()) {}

void ServicesManager::OnCreate() {
    KeepFirstInstance(*this);
    if (dummyInterstitial) dummyInterstitial->SetActive(false);
    if (dummyRv) dummyRv->SetActive(false);

    analytics_->Initialize();
    // An SDK that is already running is activated at once; otherwise activation waits for Init to
    // report success. The second callback stops game time while the game is hidden and sets the
    // scale to 1 when it is shown again.
    if (social_->IsInitialized()) {
        social_->ActivateApp();
    } else {
        social_->Init(
            [this](bool ok) {
                if (ok)
                    social_->ActivateApp();
                else
                    engine::log::Warning("Social platform SDK: start-up failed");
            },
            [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
    }

    ServicesConfig config = ServicesConfig::Load();
    // Keys set on the component win, and the configuration only fills empty ones. The fallback
    // unit comes from the configuration in either case.
    if (adSdkKey.empty()) adSdkKey = config.adSdkKey;
    if (attributionKey.empty()) attributionKey = config.attributionKey;
    fallbackRewardedAdUnitId_ = config.fallbackRewardedAdUnitId;

    // The field is reflected, so it may arrive as true from stored data. Clearing it holds
    // OnFixedStep's clock still until start-up has finished.
    initialized = false;
    SortIDs();
}

void ServicesManager::OnEnable() {
    AdSdk& sdk = *adSdk_;
    sdk.consentDialogDismissed.Subscribe(this, [this] { OnConsentDialogDismissed(); });
    sdk.interstitialLoaded.Subscribe(this, [](const std::string&, const AdInfo& info) {
        engine::log::Info("Interstitial loaded from ", info.networkName);
    });
    sdk.interstitialLoadFailed.Subscribe(this, [](const std::string& unit, const AdErrorInfo& error) {
        engine::log::Info("Interstitial ", unit, " failed to load: ", error.message);
    });
    sdk.rewardedAdLoaded.Subscribe(this, [this](const std::string& unit, const AdInfo& info) {
        OnRewardedAdLoaded(unit, info);
    });
    sdk.rewardedAdLoadFailed.Subscribe(this, [this](const std::string& unit, const AdErrorInfo& error) {
        OnRewardedAdLoadFailed(unit, error);
    });
    sdk.rewardedAdDisplayFailed.Subscribe(this, [this](const std::string& unit, const AdErrorInfo& error,
                                                       const AdInfo& info) { OnRewardedAdDisplayFailed(unit, error, info); });
    sdk.rewardedAdHidden.Subscribe(this, [this](const std::string& unit, const AdInfo& info) {
        OnRewardedAdHidden(unit, info);
    });
    sdk.rewardedAdReceivedReward.Subscribe(this, [this](const std::string& unit, const AdInfo& info) {
        OnRewardedAdReceivedReward(unit, info);
    });
    engine::Scenes().sceneLoaded.Subscribe(this, [](const std::string& scene) {
        engine::log::Info("Services: scene ", scene, " loaded");
    });
}

// Mirrors OnEnable one for one. Most of those handlers capture this, so a subscription added there
// needs its line here, or events would go on reaching a disabled manager.
void ServicesManager::OnDisable() {
    AdSdk& sdk = *adSdk_;
    sdk.consentDialogDismissed.UnsubscribeAll(this);
    sdk.interstitialLoaded.UnsubscribeAll(this);
    sdk.interstitialLoadFailed.UnsubscribeAll(this);
    sdk.rewardedAdLoaded.UnsubscribeAll(this);
    sdk.rewardedAdLoadFailed.UnsubscribeAll(this);
    sdk.rewardedAdDisplayFailed.UnsubscribeAll(this);
    sdk.rewardedAdHidden.UnsubscribeAll(this);
    sdk.rewardedAdReceivedReward.UnsubscribeAll(this);
    engine::Scenes().sceneLoaded.UnsubscribeAll(this);
}

// Rebuilds the active lists from the Android ids. Clearing first keeps a repeated call from
// doubling the units, which would also double the number of steps the loading bar waits for.
void ServicesManager::SortIDs() {
    activeBan = bannerAndroid;
    activeInterstitialUnits.clear();
    activeRewardedUnits.clear();
    for (const AdConfig& unit : interstitialUnits) activeInterstitialUnits.push_back({unit.placementName, unit.adIdAndroid});
    for (const AdConfig& unit : rewardedUnits) activeRewardedUnits.push_back({unit.placementName, unit.adIdAndroid});
}

// ---- start-up

void ServicesManager::Init() { StartCoroutine(InitSteps()); }

engine::Coroutine ServicesManager::InitSteps() {
    // The guard comes first, so that a second Init changes nothing at all (consentDone included).
    if (loadedOnce) co_return;
    consentDone = false;
    // Set before the first co_await, so a second Init during the half-second wait already stops at
    // the guard.
    loadedOnce = true;
    engine::log::Info("Services: starting the ad SDK");
    StartLoadingBarStep();
    // Subscribed before InitializeSdk, so an answer given from inside that call is not missed.
    adSdk_->sdkInitialized.Subscribe(this, [this](const SdkConfiguration& c) { OnSdkInitialized(c); });
    adSdk_->SetSdkKey(adSdkKey);
    adSdk_->InitializeSdk();
    co_await engine::WaitForSecondsRealtime{0.5f};
    attribution_->Connect(attributionKey);
    analytics_->Initialize();
}

void ServicesManager::OnSdkInitialized(const SdkConfiguration&) { StartCoroutine(SdkInitializedSteps()); }

engine::Coroutine ServicesManager::SdkInitializedSteps() {
    engine::log::Info("Services: ad SDK started");
    engine::KeyValueStore& store = engine::Store();
    if (store.HasKey(kConsentShownKey)) {
        consentDone = true;
    } else {
        // Cleared before the dialog is shown: if the dismissal arrives during ShowConsentDialog,
        // the handler's true must not be overwritten.
        consentDone = false;
        adSdk_->ShowConsentDialog();
        // Stored as soon as the dialog has been requested, so the next launch does not ask again
        // even if this one ends before a dismissal. The steps below do not wait for the player's
        // answer.
        store.SetInt(kConsentShownKey, 1);
    }
    StartLoadingBarStep();
    co_await engine::WaitForSecondsRealtime{0.5f};
    StartLoadingBarStep();
    LoadAllUnits();
    co_await engine::WaitForSecondsRealtime{0.5f};
    // From here on OnFixedStep counts the time between ads.
    initialized = true;
    StartLoadingBarStep();
}

void ServicesManager::LoadAllUnits() {
    for (const ActiveAdConfig& unit : activeRewardedUnits) adSdk_->LoadRewardedAd(unit.adId);
    for (const ActiveAdConfig& unit : activeInterstitialUnits) adSdk_->LoadInterstitial(unit.adId);
}

// Does in one call what SdkInitializedSteps spreads over its pauses, without the consent check,
// and adds the banner. The configuration's success flag only changes the log line.
void ServicesManager::OnAdSdkInitialized(SdkConfiguration& configuration) {
    engine::log::Info("Services: ad SDK started (", configuration.isSuccessfullyInitialized ? "ok" : "not ok", ")");
    adSdk_->CreateBanner(activeBan, BannerPosition::BottomCenter);
    adSdk_->SetBannerBackgroundColor(activeBan, engine::Color{1, 1, 1, 1});
    LoadAllUnits();
    StartLoadingBarStep();
    initialized = true;
}

void ServicesManager::OnGameEventManagerInitialized() {
    engine::log::Info("Services: game event manager started");
    initialized = true;
}

void ServicesManager::StartLoadingBarStep() {
    editorVal += engine::GlobalRandom().Range(0.05f, 0.2f);
    StartCoroutine(EditorDelayedRvLoadCounter(editorVal));
}

engine::Coroutine ServicesManager::EditorDelayedRvLoadCounter(float waitTime) {
    co_await engine::WaitForSecondsRealtime{waitTime};
    // Taken after the wait, from the list as it is now. With three rewarded units the third step
    // opens the scene. With none the first step does, as 1 >= 0. Start-up itself starts four
    // steps, one in InitSteps and three in SdkInitializedSteps, so six units need at least two
    // more from ad or consent events.
    maxCount = static_cast<int>(activeRewardedUnits.size());
    currentCount += 1;
    // Looked up at every step because the loading screen may have gone since the last one; a null
    // result only skips the bar.
    lms = engine::FindObjectOfType<LoadMainScene>();
    if (lms) lms->OnUpdateFromSDK(engine::GlobalRandom().Range(0.05f, 0.2f), readyForSceneLoad);
    // Steps may still arrive after the goal is reached and go on raising currentCount. The flag
    // makes the release happen once.
    if (currentCount >= maxCount && !readyForSceneLoad) {
        currentCount = maxCount;
        readyForSceneLoad = true;
        engine::log::Info("Services: start-up done (", currentCount, " steps); the game scene may load");
        if (lms) lms->OnUpdateFromSDK(0, true);
    }
}

// ---- ad SDK events

void ServicesManager::OnConsentDialogDismissed() {
    consentDone = true;
    engine::Store().SetInt(kConsentShownKey, 1);
    StartLoadingBarStep();
}

void ServicesManager::OnRewardedAdLoaded(const std::string& adUnitId, const AdInfo& info) {
    engine::log::Info("Rewarded unit ", adUnitId, " loaded from ", info.networkName);
    // Units are loaded again after a video is hidden or fails to display, so a load counts as a
    // start-up step only in the scene with build index 0.
    if (engine::Scenes().activeSceneBuildIndex() == 0) StartLoadingBarStep();
}

void ServicesManager::OnRewardedAdLoadFailed(const std::string& adUnitId, const AdErrorInfo& error) {
    engine::log::Info("Rewarded unit ", adUnitId, " failed to load: ", error.message);
    // A failure counts as a step as well, so a unit without an ad does not hold the loading bar
    // back.
    StartLoadingBarStep();
}

void ServicesManager::OnRewardedAdDisplayFailed(const std::string& adUnitId, const AdErrorInfo&, const AdInfo& info) {
    ReloadSpecificRewarded(adUnitId);
    analytics_->AdEvent(AdAction::FailedShow, AdType::RewardedVideo, info.networkName, adUnitId);
}

void ServicesManager::OnRewardedAdHidden(const std::string& adUnitId, const AdInfo&) {
    ReloadSpecificRewarded(adUnitId);
}

void ServicesManager::OnRewardedAdReceivedReward(const std::string& adUnitId, const AdInfo& info) {
    engine::log::Info("Reward received from rewarded unit ", adUnitId);
    // Recorded before OnRvComplete, so the ad event comes ahead of anything that call logs.
    analytics_->AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, info.networkName, adUnitId);
    OnRvComplete();
}

// ---- rewarded videos

void ServicesManager::ShowRewardedVideo(const AdCallBack& callback, const std::string& identifier,
                                        const std::string& placementId) {
    // The callback runs before this method returns and no ad is requested from the SDK. The
    // identifier and placement serve only the log line, and an empty callback is allowed.
    engine::log::Info("Rewarded video ", placementId, " (", identifier, "): reward granted");
    if (callback) callback();
}

std::string ServicesManager::GetRewardedAdUnitIdViaPlacementName(const std::string& pName) const {
    const ActiveAdConfig* unit = GetRewardedAdUnitObjectViaPlacementName(pName);
    // An unknown placement gets the configured fallback, which is an empty string when the
    // configuration names none.
    return unit ? unit->adId : fallbackRewardedAdUnitId_;
}

const ActiveAdConfig* ServicesManager::GetRewardedAdUnitObjectViaPlacementName(const std::string& pName) const {
    // The first match wins when a placement is listed twice. The result points into
    // activeRewardedUnits, so it must not be kept across a call to SortIDs, which refills that
    // list.
    for (const ActiveAdConfig& unit : activeRewardedUnits)
        if (unit.placementName == pName) return &unit;
    return nullptr;
}

const ActiveAdConfig* ServicesManager::GetRewardedAdUnitObjectViaAdUnitId(const std::string& aId) const {
    for (const ActiveAdConfig& unit : activeRewardedUnits)
        if (unit.adId == aId) return &unit;
    return nullptr;
}

void ServicesManager::ReloadSpecificRewarded(const std::string& adUnitId) {
    engine::log::Info("Reloading rewarded unit ", adUnitId);
    adSdk_->LoadRewardedAd(adUnitId);
}

void ServicesManager::ResetAdCounters() {
    // Both values have to be reset together: if the time stayed at minAdInterval, the next fixed
    // step would set canShowAd to true again.
    currentIntervalTime = 0;
    canShowAd = false;
}

void ServicesManager::DeliverRewardAtEndOfFrame() { StartCoroutine(RewardAtEndOfFrame()); }

engine::Coroutine ServicesManager::RewardAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    // Read only after the wait, so a callback assigned later in the same frame is the one that
    // runs.
    if (adCallBack) adCallBack();
}

void ServicesManager::OnFixedStep() {
    if (!initialized) return;
    currentIntervalTime += engine::Time::FixedUnscaledDeltaTime();
    // With a minAdInterval of 30, a time of 29.99 and a step of 0.02 give 30.01, which is cut back
    // to 30 and allows an ad. The time then stays at the limit until ResetAdCounters starts the
    // wait again.
    if (currentIntervalTime >= minAdInterval) {
        currentIntervalTime = minAdInterval;
        canShowAd = true;
    }
}

}  // namespace ZEB
