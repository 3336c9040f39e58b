// ZEB::ServicesManager: the outside services of the game. Created in the splash and kept for the whole
// process (later duplicates destroy themselves, after running their creation steps).
//
// Ads: Init() (called by the back-end login) starts the ad SDK, the consent dialog (first launch only,
// remembered under "consentShown") and the unit loads; every start-up step and every unit load starts a
// loading-bar step, and once as many steps as there are rewarded units have finished, the splash loader is
// told to load the game. A rewarded-video request grants its reward at once, in the caller's frame, and shows
// nothing; interstitials and the banner are never shown. The ad-interval clock runs on unscaled physics
// steps once the SDK is up; nothing reads it.
//
// Analytics (services_manager_analytics.cpp): the progression, design, resource and ad events of the product
// analytics SDK and the named events of the attribution SDK, forwarded at once in the order given.
//
// The SDKs are interfaces (ad_sdk.h, analytics.h) with embedded defaults: a stand-in ad SDK and a journal of
// events in <save dir>/analytics.jsonl. The SDK keys and the fallback rewarded unit come from
// config/services.json (services_config.h). `adCallBack` is a code-only field (a callback has no data form).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/time/coroutine.h"
#include "src/save/player_records.h"
#include "src/services/ad_sdk.h"
#include "src/services/analytics.h"

class LoadMainScene;

namespace ZEB {

using AdCallBack = std::function<void()>;

struct AdConfig {
    std::string placementName;
    std::string adIdAndroid;
    std::string adIdIos;
    static void Reflect(engine::RecordBuilder<AdConfig>& r);
};

struct ActiveAdConfig {
    std::string placementName;
    std::string adId;
    static void Reflect(engine::RecordBuilder<ActiveAdConfig>& r);
};

class ServicesManager : public engine::Component {
public:
    static constexpr const char* kConsentShownKey = "consentShown";
    static constexpr const char* kLevelProgression = "LevelProgression";

    static void Reflect(engine::ClassBuilder<ServicesManager>& c);
    static ServicesManager* Instance();

    ServicesManager();

    bool initialized = false;
    bool dummyAdsEnabled = false;
    engine::Ref<engine::SceneObject> dummyInterstitial;
    engine::Ref<engine::SceneObject> dummyRv;
    AdCallBack adCallBack;
    float minAdInterval = 60;  ///< s, unscaled
    float currentIntervalTime = 0;
    bool canShowAd = false;
    std::string adSdkKey;        ///< from the configuration when the scene leaves it empty
    std::string attributionKey;  ///< likewise
    std::string activeBan;
    std::string activeRv;
    std::string activeInt;
    std::string bannerAndroid;
    std::string bannerIos;
    std::vector<AdConfig> interstitialUnits;
    std::vector<ActiveAdConfig> activeInterstitialUnits;
    std::vector<AdConfig> rewardedUnits;
    std::vector<ActiveAdConfig> activeRewardedUnits;
    bool loadedOnce = false;
    bool consentDone = false;
    int maxCount = 7;
    int currentCount = 0;
    float editorVal = 0;
    bool readyForSceneLoad = false;
    engine::Ref<LoadMainScene> lms;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;

    void Init();
    void SortIDs();
    /// Calls `callback` at once, in the caller's frame; no video is shown.
    void ShowRewardedVideo(const AdCallBack& callback, const std::string& identifier, const std::string& placementId);
    void ShowInterstitial() {}
    void ShowBanner() {}
    std::string GetRewardedAdUnitIdViaPlacementName(const std::string& pName) const;
    const ActiveAdConfig* GetRewardedAdUnitObjectViaPlacementName(const std::string& pName) const;
    const ActiveAdConfig* GetRewardedAdUnitObjectViaAdUnitId(const std::string& aId) const;
    void ReloadSpecificRewarded(const std::string& adUnitId);
    void ResetAdCounters();
    void OnRvComplete() { DeliverRewardAtEndOfFrame(); }
    void StartReward() { DeliverRewardAtEndOfFrame(); }
    void GiveRewardEditor() { DeliverRewardAtEndOfFrame(); }
    /// The start-up handler the game does not subscribe (the stepwise one is): banner, all loads, one step.
    void OnAdSdkInitialized(SdkConfiguration& configuration);
    void OnGameEventManagerInitialized();

    // Analytics (services_manager_analytics.cpp).
    void LogLevelStartEvent(const std::string& areaId);
    void LogLevelFinishEvent(bool isWin, const AttributeData& ad);
    void LogLighthouseUnlockEvent(const std::string& lightHouseId);
    void ProgressEvent(ProgressionStatus status, const std::string& areaId, float time);
    void LogPlayerLevelDesignEvent(const std::string& location, int level);
    void LogFirstGunWeaponSwitchEvent(const std::string& location);
    /// Sends nothing: the callers report a rewarded video before it starts, and no video starts.
    void LogRvInitiatedDesignEvent(const std::string& typeId, const std::string& location, int level);
    void LogRvInitiatedDesignEventOnRvStartSuccess(const std::string& typeId, const std::string& location, int level);
    void LogKillEvent(int xpReward, int cashReward, const std::string& Id);
    void LogLevelUpEvent(int cashReward, const std::string& Id, const std::string& itemType);
    void LogQuestCompleteEvent(int reward, const std::string& Id, const std::string& type);
    void LogMissionRvClaim(const std::string& type, int reward, const std::string& Id);
    void LogBossChestOpen(int reward, const std::string& Id, const std::string& type);
    void LogCoinChestOpen(int reward, const std::string& Id);
    void LogHomePOI(int reward, const std::string& Id);
    void LogShopRvUpgrade(int cost, const std::string& Id);
    void LogShopSinkUpgrade(int cost, const std::string& Id);
    void LogCashPoiUnlock(int cost, const std::string& Id);
    void SendAttributionEvent(const std::string& eventName, const std::string& eventValue);

    AdSdk& adSdk() { return *adSdk_; }
    /// The default SDKs' journal of every event sent.
    EventJournal& journal() { return *journal_; }
    const std::string& fallbackRewardedAdUnitId() const { return fallbackRewardedAdUnitId_; }

private:
    void StartLoadingBarStep();
    engine::Coroutine EditorDelayedRvLoadCounter(float waitTime);
    engine::Coroutine InitSteps();
    void OnSdkInitialized(const SdkConfiguration& configuration);
    engine::Coroutine SdkInitializedSteps();
    void LoadAllUnits();
    void DeliverRewardAtEndOfFrame();
    engine::Coroutine RewardAtEndOfFrame();

    void OnConsentDialogDismissed();
    void OnRewardedAdLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdLoadFailed(const std::string& adUnitId, const AdErrorInfo& error);
    void OnRewardedAdDisplayFailed(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info);
    void OnRewardedAdHidden(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdReceivedReward(const std::string& adUnitId, const AdInfo& info);

    std::unique_ptr<EventJournal> journal_;
    std::unique_ptr<AdSdk> adSdk_;
    ProductAnalytics* analytics_ = nullptr;
    Attribution* attribution_ = nullptr;
    SocialPlatform* social_ = nullptr;
    std::string fallbackRewardedAdUnitId_;
};

}  // namespace ZEB
