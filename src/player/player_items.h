// PlayerItems: what the officer wears and wins. The visual upgrades: the gear shown at each level of the speed
// upgrade (visualUpgrades) and of the damage upgrade (weaponUpgrades), one entry per level; only one level's
// gear of a list is visible at a time, and the shop's upgrade application picks it.
//
// The area rewards: one entry per area whose completion is rewarded. The harbour of a cleared area shows its
// announcement ("<areaName> is safe!", the reward's description and picture) on the view named
// "RewardForAreaCompletedView"; claiming it (the view's button) pays its cash through the officer's carrier and
// stores its areaCompletedRewardId, so the announcement shows once per save.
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

struct AreaCompletedReward {
    Area areaReward = Area::Area1;      ///< the area whose completion it rewards
    std::string areaName;               ///< shown: "<areaName> is safe!"
    std::string descriptionReward;      ///< shown under it; states the cash paid
    std::string rewardSprite;
    std::string areaCompletedRewardId;  ///< store key: present once the reward is claimed
    bool isApplied = false;             ///< claimed in this scene
    int cashReward = 0;                 ///< cash units paid on the claim (shown x 10)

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

    /// The reward of `area` not yet claimed in this save, or null.
    const AreaCompletedReward* PendingAreaReward(Area area) const;
    /// The announcement of `acr` on the reward view; the player's control is left as it is.
    void ShowClaimRewardWithReward(const AreaCompletedReward& acr);
    /// The reward view's claim: the announced reward is paid and stored, once.
    void OnClaimReward();
    void ApplyArea1Reward() {}

private:
    std::optional<AreaCompletedReward> announced_;
};
