// The ad-mediation SDK as the services manager drives it: key, start-up, consent dialog, unit loads, the
// banner, and the events it raises. StandInAdSdk is the embedded default: it shows nothing and raises the
// events a real SDK would (started, consent dismissed, unit loaded), each a short while later on the game
// loop, so the splash's loading bar advances the same way. It never shows a video, so it never raises the
// display, hidden or reward events; tests raise them themselves.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

namespace engine {
class Component;
}

namespace ZEB {

/// What the SDK reports with its start-up.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    static void Reflect(engine::RecordBuilder<SdkConfiguration>& r);
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

enum class BannerPosition { BottomCenter = 0 };

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual void ShowConsentDialog() = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;

    engine::Event<const SdkConfiguration&> sdkInitialized;
    engine::Event<> consentDialogDismissed;
    engine::Event<const std::string&, const AdInfo&> interstitialLoaded;
    engine::Event<const std::string&, const AdErrorInfo&> interstitialLoadFailed;
    engine::Event<const std::string&, const AdInfo&> rewardedAdLoaded;
    engine::Event<const std::string&, const AdErrorInfo&> rewardedAdLoadFailed;
    engine::Event<const std::string&, const AdErrorInfo&, const AdInfo&> rewardedAdDisplayFailed;
    engine::Event<const std::string&, const AdInfo&> rewardedAdHidden;
    engine::Event<const std::string&, const AdInfo&> rewardedAdReceivedReward;
};

class StandInAdSdk final : public AdSdk {
public:
    static constexpr const char* kNetworkName = "StandIn";

    /// The events are raised from coroutines owned by `host`, so they stop with it.
    explicit StandInAdSdk(engine::Component& host) : host_(host) {}

    void SetSdkKey(const std::string& key) override { keySet_ = !key.empty(); }
    void InitializeSdk() override;
    void ShowConsentDialog() override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;

    // Seconds (unscaled) before each answer. Loads take a random time in their range, as a network would.
    float initializeDelay = 0.25f;
    float consentAnswerDelay = 0.4f;
    float loadDelayMin = 0.05f;
    float loadDelayMax = 0.4f;

    // What the game asked for, in order.
    int initializeCalls = 0;
    int consentDialogsShown = 0;
    std::vector<std::string> rewardedLoads;
    std::vector<std::string> interstitialLoads;
    std::string bannerUnit;
    engine::Color bannerColor;

private:
    void Later(float seconds, std::function<void()> raise);

    engine::Component& host_;
    bool keySet_ = false;
};

}  // namespace ZEB
