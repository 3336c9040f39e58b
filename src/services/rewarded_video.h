// Rewarded videos as the reward buttons ask for them: leave to show an ad, the video (whose reward the services
// grant at once) when the scene has a services manager, and the "rewarded video initiated" design hook with the
// scene's area and the player's level.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "src/services/services_manager.h"

/// Lets the services show an ad (canShowAd), as every reward button does before its request.
void AllowRewardedAds();
/// Shows the rewarded video; without a services manager in the scene, logs a warning and grants nothing.
void RequestRewardedVideo(const ZEB::AdCallBack& reward, const char* identifier, const char* placement);
/// The design hook before a rewarded video (`typeId` such as "DoubleCoins"), when a services manager exists.
void LogRewardedVideoInitiated(const std::string& typeId);

/// What a reward button does: ads allowed, then the video, whose reward calls `reward` on `owner` if it still
/// lives by then.
template <class T>
void RequestRewardedVideoFor(T& owner, void (T::*reward)(), const char* identifier, const char* placement) {
    AllowRewardedAds();
    engine::Ref<T> self(owner);
    RequestRewardedVideo([self, reward] {
        if (T* t = self.get()) (t->*reward)();
    }, identifier, placement);
}
