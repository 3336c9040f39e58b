#include "src/services/services_manager.h"

#include "engine/core/api.h"
#include "engine/util/log.h"
#include "src/game/kept_singleton.h"

namespace ZEB {

void ServicesManager::Reflect(engine::ClassBuilder<ServicesManager>& c) {
    c.Field("canShowAd", &ServicesManager::canShowAd)
        .Method("LogLevelStartEvent", &ServicesManager::LogLevelStartEvent)
        .Method("LogPlayerLevelDesignEvent", &ServicesManager::LogPlayerLevelDesignEvent)
        .Method("LogRvInitiatedDesignEvent", &ServicesManager::LogRvInitiatedDesignEvent)
        .Method("SendAttributionEvent", &ServicesManager::SendAttributionEvent);
}
ENGINE_REGISTER(ServicesManager, "ServicesManager");

ServicesManager* ServicesManager::Instance() {
    static engine::Ref<ServicesManager> cache;
    return engine::FindInstance(cache);
}

void ServicesManager::OnCreate() { KeepFirstInstance(*this); }

void ServicesManager::ShowRewardedVideo(const AdCallBack& callback, const std::string& identifier,
                                        const std::string& placementId) {
    engine::log::Info("Rewarded video ", placementId, " (", identifier, "): reward granted");
    if (callback) callback();
}

void ServicesManager::LogLevelStartEvent(const std::string&) {}
void ServicesManager::LogPlayerLevelDesignEvent(const std::string&, int) {}
void ServicesManager::LogRvInitiatedDesignEvent(const std::string&, const std::string&, int) {}
void ServicesManager::SendAttributionEvent(const std::string&, const std::string&) {}

}  // namespace ZEB
