// The outside reporting services as the services manager calls them: the product-analytics SDK
// (progression, design, resource and ad events), the install-attribution SDK (named events with a text value)
// and the social-platform SDK (app activations). Events are fire-and-forget.
//
// EventJournal is the embedded default for all three: every event becomes one JSON object, appended as one
// line to <save dir>/analytics.jsonl (flushed at once) and kept in memory (the last kCapacity) for tests and
// tools. Without a save folder only the memory copy exists. Credentials are never written.
//   {"sdk": "analytics", "event": "resource", "flow": "Source", "currency": "Cash", "amount": 30,
//    "itemType": "Looting", "itemId": "HumanoidKill", "utc": "..."}
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/value.h"

namespace ZEB {

enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };
enum class ResourceFlow { Source = 0, Sink = 1 };
enum class AdAction { FailedShow = 0, RewardReceived = 1 };
enum class AdType { RewardedVideo = 0 };

class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                  const std::string& progression02, int score) = 0;
    virtual void DesignEvent(const std::string& eventName) = 0;
    virtual void DesignEvent(const std::string& eventName, float value) = 0;
    virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, int amount, const std::string& itemType,
                               const std::string& itemId) = 0;
    virtual void AdEvent(AdAction action, AdType type, const std::string& networkName, const std::string& adUnitId) = 0;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Connect(const std::string& apiKey) = 0;
    virtual void SendEvent(const std::string& eventName, const std::string& eventValue) = 0;
};

class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;
    virtual bool IsInitialized() const = 0;
    /// `onInitialized` gets whether it worked; `onHideGame` gets whether the game is shown again.
    virtual void Init(std::function<void(bool)> onInitialized, std::function<void(bool)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
};

class EventJournal final : public ProductAnalytics, public Attribution, public SocialPlatform {
public:
    static constexpr const char* kFile = "analytics.jsonl";
    static constexpr size_t kCapacity = 10000;

    explicit EventJournal(std::string saveDir);

    void Initialize() override { ++analyticsStarts_; }
    void ProgressionEvent(ProgressionStatus status, const std::string& progression01, const std::string& progression02,
                          int score) override;
    void DesignEvent(const std::string& eventName) override;
    void DesignEvent(const std::string& eventName, float value) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, int amount, const std::string& itemType,
                       const std::string& itemId) override;
    void AdEvent(AdAction action, AdType type, const std::string& networkName, const std::string& adUnitId) override;

    void Connect(const std::string& apiKey) override { attributionConnected_ = !apiKey.empty(); }
    void SendEvent(const std::string& eventName, const std::string& eventValue) override;

    bool IsInitialized() const override { return socialInitialized_; }
    void Init(std::function<void(bool)> onInitialized, std::function<void(bool)> onHideGame) override;
    void ActivateApp() override;

    /// Announces each event as it is recorded.
    engine::Event<const engine::Value&> recorded;

    /// Recorded events, oldest first (without the "utc" stamp the file lines carry).
    const std::deque<engine::Value>& Events() const { return events_; }
    /// Events recorded so far; Since(mark) gives those after a mark.
    uint64_t Mark() const { return total_; }
    std::vector<engine::Value> Since(uint64_t mark) const;

    int analyticsStarts() const { return analyticsStarts_; }
    bool attributionConnected() const { return attributionConnected_; }

private:
    void Record(std::string_view sdk, std::string_view event, engine::Value::Object fields);

    std::string path_;
    std::ofstream file_;
    bool fileFailed_ = false;
    std::deque<engine::Value> events_;
    uint64_t total_ = 0;
    int analyticsStarts_ = 0;
    bool attributionConnected_ = false;
    bool socialInitialized_ = false;
};

}  // namespace ZEB
