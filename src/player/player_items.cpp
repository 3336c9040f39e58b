#include "src/player/player_items.h"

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
        .Field("rewardCash", &AreaCompletedReward::rewardCash);
}

void PlayerItems::Reflect(engine::ClassBuilder<PlayerItems>& c) {
    c.Field("visualUpgrades", &PlayerItems::visualUpgrades)
        .Field("weaponUpgrades", &PlayerItems::weaponUpgrades)
        .Field("areaCompletedReward", &PlayerItems::areaCompletedReward)
        .Method("OnClaimReward", &PlayerItems::OnClaimReward);
}
ENGINE_REGISTER(PlayerItems, "PlayerItems");

void PlayerItems::EnableAtIndex(int index, const std::vector<VisualUpgrade>& list) {
    for (const VisualUpgrade& entry : list)
        for (const engine::Ref<engine::SceneObject>& part : entry.gameObjectsToEnable)
            if (part) part->SetActive(false);
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::log::Warning(object().Path(), ": no gear for level ", index, " (", list.size(), " levels)");
        return;
    }
    std::vector<engine::Ref<engine::SceneObject>> shown = list[static_cast<size_t>(index)].gameObjectsToEnable;
    engine::tween::DelayedCall(kShowDelay, [shown] {
        for (const engine::Ref<engine::SceneObject>& part : shown)
            if (part) part->SetActive(true);
    }).SetTarget(*this);
}

AreaCompletedReward* PlayerItems::UnclaimedRewardFor(Area area) {
    for (AreaCompletedReward& acr : areaCompletedReward)
        if (acr.areaReward == area && !engine::Store().HasKey(acr.areaCompletedRewardId)) return &acr;
    return nullptr;
}

void PlayerItems::ShowClaimRewardWithReward(const AreaCompletedReward& acr) {
    announced_ = acr.areaReward;
    Hud* hud = Hud::Instance();
    if (!hud) return;
    if (hud->areaClearedText) hud->areaClearedText->text = acr.areaName + AreaCompletedReward::kSafeSuffix;
    if (hud->rewardDescriptionText) hud->rewardDescriptionText->text = acr.descriptionReward;
    if (hud->centerImage) hud->centerImage->sprite = acr.rewardSprite;
    hud->EnableViewCanvasGroup(hud->View(kRewardView), false, false, nullptr);
}

void PlayerItems::OnClaimReward() {
    if (!announced_) return;
    AreaCompletedReward* acr = UnclaimedRewardFor(*announced_);
    announced_.reset();
    if (!acr) return;
    auto* controller = GetComponent<PlayerControllerBase>();
    PlayerCarryMultiple* carry = controller ? controller->playerCarryMultiple.get() : nullptr;
    const CarryingItemsSettings* cash = carry ? carry->Settings(CarryableType::Cash) : nullptr;
    if (!cash) {
        engine::log::Error(object().Path(), ": no cash carrier to pay ", acr->areaName, "'s reward into; it stays unclaimed");
        return;
    }
    const int multiplier = static_cast<int>(cash->currencyDisplayMultiplier);
    const int units = acr->rewardCash / (multiplier > 0 ? multiplier : 1);
    engine::Store().SetInt(acr->areaCompletedRewardId, 1);
    acr->isApplied = true;
    carry->AddCash(units);
    engine::log::Info(acr->areaName, "'s reward claimed: ", units, " cash units");
}
