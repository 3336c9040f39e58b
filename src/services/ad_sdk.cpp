/*
 * Notes each request at once and answers start-up, consent and load calls by raising the matching
 * event later, from a coroutine on the host component. The banner calls only store their values
 * and raise nothing.
 */
#include "src/services/ad_sdk.h"

#include "engine/core/component.h"
#include "engine/util/log.h"
#include "engine/util/random.h"

namespace ZEB {

void SdkConfiguration::Reflect(engine::RecordBuilder<SdkConfiguration>& r) {
    r.Field("isSuccessfullyInitialized", &SdkConfiguration::isSuccessfullyInitialized);
}

namespace {

// The callback is taken by value so that the coroutine owns it across the wait. Real time is used,
// so a changed game time scale does not delay the answer.
engine::Coroutine RaiseAfter(float seconds, std::function<void()> raise) {
    co_await engine::WaitForSecondsRealtime{seconds};
    raise();
}

}  // namespace

void StandInAdSdk::Later(float seconds, std::function<void()> raise) {
    host_.StartCoroutine(RaiseAfter(seconds, std::move(raise)));
}

void StandInAdSdk::InitializeSdk() {
    ++initializeCalls;
    // Read now rather than when the event fires, so a key has to be set before this call to count.
    bool ok = keySet_;
    if (!ok) engine::log::Warning("Ad SDK: started without an SDK key");
    Later(initializeDelay, [this, ok] { sdkInitialized.Invoke(SdkConfiguration{ok}); });
}

void StandInAdSdk::ShowConsentDialog() {
    ++consentDialogsShown;
    engine::log::Info("Ad SDK: consent dialog shown");
    Later(consentAnswerDelay, [this] { consentDialogDismissed.Invoke(); });
}

void StandInAdSdk::LoadRewardedAd(const std::string& adUnitId) {
    rewardedLoads.push_back(adUnitId);
    // The unit id is captured by copy because the caller's string may be gone by then. Each load
    // draws its own delay, so two loads can finish in the opposite order.
    Later(engine::GlobalRandom().Range(loadDelayMin, loadDelayMax),
          [this, adUnitId] { rewardedAdLoaded.Invoke(adUnitId, AdInfo{adUnitId, kNetworkName}); });
}

void StandInAdSdk::LoadInterstitial(const std::string& adUnitId) {
    interstitialLoads.push_back(adUnitId);
    Later(engine::GlobalRandom().Range(loadDelayMin, loadDelayMax),
          [this, adUnitId] { interstitialLoaded.Invoke(adUnitId, AdInfo{adUnitId, kNetworkName}); });
}

void StandInAdSdk::CreateBanner(const std::string& adUnitId, BannerPosition) { bannerUnit = adUnitId; }

void StandInAdSdk::SetBannerBackgroundColor(const std::string&, engine::Color color) { bannerColor = color; }

}  // namespace ZEB
