/*
 * Gives reward buttons free functions that find the current services manager and pass the request
 * on, so callers need no null check of their own.
 */
#include "src/services/rewarded_video.h"

#include "engine/core/codec.h"
#include "engine/util/log.h"
#include "src/game/scene_context.h"
#include "src/save/player_profile.h"

void AllowRewardedAds() {
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) services->canShowAd = true;
}

void RequestRewardedVideo(const ZEB::AdCallBack& reward, const char* identifier, const char* placement) {
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->ShowRewardedVideo(reward, identifier, placement);
    else
        engine::log::Warning("No services manager in this scene: no rewarded video for ", placement);
}

void LogRewardedVideoInitiated(const std::string& typeId) {
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    if (!services) return;
    const SceneContext* scene = SceneContext::Instance();
    PlayerProfile* profile = PlayerProfile::Instance();
    // A missing scene context or profile does not stop the call: the area goes as an empty string
    // and the level as 0.
    services->LogRvInitiatedDesignEvent(typeId, scene ? engine::EnumName(scene->activeArea) : std::string(),
                                        profile ? profile->player.playerLevel : 0);
}
