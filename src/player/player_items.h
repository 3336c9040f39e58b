// PlayerItems: the officer's visual upgrades and the rewards for clearing an area. The gear is shown per level
// of the speed upgrade (visualUpgrades) and of the damage upgrade (weaponUpgrades), one entry per level; only
// one level's gear of a list is visible at a time, and the shop's upgrade application picks it.
//
// When the harbour opens for a cleared area it announces that area's reward here (ShowClaimRewardWithReward):
// the reward view shows "<areaName> is safe!", the description and the picture. Claiming it (OnClaimReward,
// the view's claim button, after the HUD is back on the game view) pays the reward's cash and stores the
// reward's id, so the announcement is made once per save.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"

struct VisualUpgrade {
    std::vector<engine::Ref<engine::SceneObject>> gameObjectsToEnable;  ///< the gear shown at this level

    static void Reflect(engine::RecordBuilder<VisualUpgrade>& r);
};

/// What clearing `areaReward` gives, as the reward view announces it.
struct AreaCompletedReward {
    static constexpr const char* kSafeSuffix = " is safe!";

    Area areaReward = Area::Area1;  ///< the area whose completion it rewards
    std::string areaName;           ///< shown as "<areaName> is safe!"
    std::string descriptionReward;  ///< shown under it; states the cash paid
    std::string rewardSprite;
    std::string areaCompletedRewardId;  ///< store key written on the claim; while present, nothing is announced
    bool isApplied = false;             ///< claimed in this scene
    int rewardCash = 0;                 ///< displayed money paid on the claim

    static void Reflect(engine::RecordBuilder<AreaCompletedReward>& r);
};

class PlayerItems : public engine::Component {
public:
    static constexpr float kShowDelay = 0.05f;  ///< s, real time between hiding a list and showing one level
    static constexpr const char* kRewardView = "RewardForAreaCompletedView";

    static void Reflect(engine::ClassBuilder<PlayerItems>& c);

    std::vector<VisualUpgrade> visualUpgrades;  ///< per level of the speed upgrade
    std::vector<VisualUpgrade> weaponUpgrades;  ///< per level of the damage upgrade
    std::vector<AreaCompletedReward> areaCompletedReward;

    /// Hides every object of every entry of `list`; 0.05 s later shows the objects of entry `index`. An index
    /// the list does not hold leaves it all hidden (logged).
    void EnableAtIndex(int index, const std::vector<VisualUpgrade>& list);
    /// The first reward of `area` whose id is not stored yet; null when there is none.
    AreaCompletedReward* UnclaimedRewardFor(Area area);
    /// Fills the reward view with `acr` and switches to it, leaving the player's control as it is.
    void ShowClaimRewardWithReward(const AreaCompletedReward& acr);
    /// Pays the announced reward's cash to the officer and stores its id; nothing when none is announced.
    void OnClaimReward();

private:
    std::optional<Area> announced_;  ///< the area whose reward the view shows
};
