// ZEB::ServicesManager as the game start reaches it: the kept start-up, the rewarded-video entry point every
// reward button uses (the reward is granted at once; no video is shown) and the analytics calls of the level
// start and level-ups. The SDK start-up, ad units and the event services come with the services' own work.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ZEB {

using AdCallBack = std::function<void()>;

class ServicesManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ServicesManager>& c);
    static ServicesManager* Instance();

    bool canShowAd = false;  ///< an ad may be shown (set by every reward button)

    void OnCreate() override;

    /// Calls `callback` at once, in the caller's frame.
    void ShowRewardedVideo(const AdCallBack& callback, const std::string& identifier, const std::string& placementId);

    // Analytics (sent by the event services once they exist).
    void LogLevelStartEvent(const std::string& areaId);
    void LogPlayerLevelDesignEvent(const std::string& location, int level);
    /// Sends nothing: the rewarded-video start is reported by the placement itself.
    void LogRvInitiatedDesignEvent(const std::string& typeId, const std::string& location, int level);
    void SendAttributionEvent(const std::string& eventName, const std::string& eventValue);
};

}  // namespace ZEB
