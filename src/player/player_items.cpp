/*
 * Switches the officer's visible gear by upgrade level and runs the one-time cash rewards for
 * completed areas. A reward passes through three steps: PendingAreaReward finds an unclaimed
 * entry, ShowClaimRewardWithReward copies it into announced_ and fills the view, and OnClaimReward
 * pays what announced_ holds. The key in the store, not isApplied, decides whether a reward is
 * still open.
 */
#include "src/player/player_items.h"

#include <algorithm>

#include "engine/core/codec.h"
#include "engine/core/scene_object.h"
#include "engine/data/key_value_store.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/ui/hud.h"

void VisualUpgrade::Reflect(engine::RecordBuilder<VisualUpgrade>& r) {
    r.Field("gameObjectsToEnable", &VisualUpgrade::gameObjectsToEnable);
}

void AreaCompletedReward::Reflect(engine::RecordBuilder<AreaCompletedReward>& r) {
    r.Field("areaReward", &AreaCompletedReward::areaReward)
        .Field("areaName", &AreaCompletedReward::areaName)
        .Field("descriptionReward", &AreaCompletedReward::descriptionReward)
        .Field("rewardSprite", &AreaCompletedReward::rewardSprite)
        .Field("areaCompletedRewardId", &AreaCompletedReward::areaCompletedRewardId)
        .Field("isApplied", &AreaCompletedReward::isApplied)
        .Field("cashReward", &AreaCompletedReward::cashReward);
}

void PlayerItems::Reflect(engine::ClassBuilder<PlayerItems>& c) {
    c.Field("visualUpgrades", &PlayerItems::visualUpgrades)
        .Field("weaponUpgrades", &PlayerItems::weaponUpgrades)
        .Field("areaCompletedReward", &PlayerItems::areaCompletedReward)
        .Method("OnClaimReward", &PlayerItems::OnClaimReward)
        .Method("ApplyArea1Reward", &PlayerItems::ApplyArea1Reward);
}
ENGINE_REGISTER(PlayerItems, "PlayerItems");

// Hiding covers the whole list before anything is shown, so a part that several levels share ends
// up visible if the chosen level has it. Null parts are skipped.
void PlayerItems::EnableAtIndex(int index, const std::vector<VisualUpgrade>& list) {
    for (const VisualUpgrade& entry : list)
        for (const engine::Ref<engine::SceneObject>& part : entry.gameObjectsToEnable)
            if (part) part->SetActive(false);
    // Valid indices run from 0 to size - 1: with 3 levels, index 3 only logs the warning, and the
    // gear hidden above stays hidden.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::log::Warning(object().Path(), ": no gear for level ", index, " (", list.size(), " levels)");
        return;
    }
    // The references are copied because the delayed call runs after this method has returned, when
    // `list` may have changed or gone.
    std::vector<engine::Ref<engine::SceneObject>> shown = list[static_cast<size_t>(index)].gameObjectsToEnable;
    engine::tween::DelayedCall(kShowDelay, [shown] {
        for (const engine::Ref<engine::SceneObject>& part : shown)
            if (part) part->SetActive(true);
    }).SetTarget(*this);
}

// ---- area rewards

const AreaCompletedReward* PlayerItems::PendingAreaReward(Area area) const {
    // The first match in list order wins. If two entries reward the same area under different ids,
    // the second comes up once the first is claimed. The returned pointer leads into
    // areaCompletedReward, so it holds only until that vector is changed.
    auto it = std::ranges::find_if(areaCompletedReward, [area](const AreaCompletedReward& acr) {
        return acr.areaReward == area && !engine::Store().HasKey(acr.areaCompletedRewardId);
    });
    return it == areaCompletedReward.end() ? nullptr : &*it;
}

void PlayerItems::ShowClaimRewardWithReward(const AreaCompletedReward& acr) {
    Hud* hud = Hud::Instance();
    if (!hud) return;
    // Set only once a Hud is found, so a reward that could not be shown cannot be claimed either.
    // A later announcement replaces an unclaimed one.
    announced_ = acr;
    if (hud->areaClearedText) hud->areaClearedText->text = acr.areaName + " is safe!";
    if (hud->rewardDescriptionText) hud->rewardDescriptionText->text = acr.descriptionReward;
    if (hud->centerImage) hud->centerImage->sprite = acr.rewardSprite;
    hud->EnableViewCanvasGroup(hud->View(kRewardView), false, false, nullptr);
}

void PlayerItems::OnClaimReward() {
    if (!announced_) return;
    // Copy first, then reset: the reset destroys the stored entry, and a second press of the
    // button finds nothing to claim.
    AreaCompletedReward acr = *announced_;
    announced_.reset();
    // Covers a reward that was announced again after its key had already been stored.
    if (engine::Store().HasKey(acr.areaCompletedRewardId)) return;
    engine::Store().SetInt(acr.areaCompletedRewardId, 1);
    PlayerControllerBase* officer = GetComponent<PlayerControllerBase>();
    if (officer && officer->playerCarryMultiple)
        officer->playerCarryMultiple->AddItem(CarryableType::Cash, acr.cashReward);
    else
        engine::log::Error(object().Path(), ": no carrier beside the officer's items takes the area reward");
    // The claim worked on a copy, so the list's own entries are marked here, found by their id.
    for (AreaCompletedReward& entry : areaCompletedReward)
        if (entry.areaCompletedRewardId == acr.areaCompletedRewardId) entry.isApplied = true;
    engine::log::Info(object().Path(), ": the reward for ", engine::EnumName(acr.areaReward), " paid ", acr.cashReward,
                      " cash units");
}
