/*
 * Looks up the ServicesManager at the moment of each call, so callers hold no reference to it and
 * work in scenes without one.
 */
#include "src/services/rewarded_video.h"

#include "engine/core/codec.h"
#include "engine/util/log.h"
#include "src/game/zeb_game_manager.h"
#include "src/save/player_profile.h"

void RequestRewardedVideo(const ZEB::AdCallBack& reward, const char* identifier, const char* placement) {
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->ShowRewardedVideo(reward, identifier, placement);
    else
        engine::log::Warning("No services manager in this scene: no rewarded video for ", placement);
}

void LogRewardedVideoInitiated(const std::string& typeId) {
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    if (!services) return;
    ZEBGameManager* gm = ZEBGameManager::Instance();
    PlayerProfile* profile = PlayerProfile::Instance();
    // The event is still sent when the game manager or profile is absent: the area is then an
    // empty string and the level 0.
    services->LogRvInitiatedDesignEvent(typeId, gm ? engine::EnumName(gm->activeArea) : std::string(),
                                        profile ? profile->player.playerLevel : 0);
}
