/*
 * Offers a cash bonus in exchange for a rewarded video. Completing the station's task shows the
 * offer, its button requests the video, and OnRvDone, passed along as the callback, hides the
 * offer and pays. The payment is announced through GameEvents and added to the live controller's
 * carried cash.
 */
#include "src/poi/rv_poi.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/services/rewarded_video.h"

void RvPoi::Reflect(engine::ClassBuilder<RvPoi>& c) {
    c.Base<PoiBase>()
        .Field("canvasObj", &RvPoi::canvasObj)
        .Field("button", &RvPoi::button)
        .Method("OnButtonClicked", &RvPoi::OnButtonClicked)
        .Method("OnRvDone", &RvPoi::OnRvDone);
}
ENGINE_REGISTER(RvPoi, "RvPoi");

void RvPoi::OnStart() {
    PoiBase::OnStart();
    if (canvasObj) canvasObj->SetActive(false);
    if (button) button->ReplaceListeners(this, [this] { OnButtonClicked(); });
}

// The base runs first, so the task is already killed when the offer closes. Only the Human
// controller closes it; a Boat leaving the trigger does not.
void RvPoi::OnTriggerExit(engine::Collider& other) {
    PoiBase::OnTriggerExit(other);
    PlayerControllerBase* player = PlayerOn(other);
    if (canvasObj && player && player->pcType == PlayerControllerType::Human) canvasObj->SetActive(false);
}

void RvPoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    if (canvasObj) canvasObj->SetActive(true);
    engine::log::Info(object().Path(), ": the bonus is on offer");
}

// Nothing is paid here: the cash is added in OnRvDone, which the request receives as its callback.
void RvPoi::OnButtonClicked() {
    RequestRewardedVideoFor(*this, &RvPoi::OnRvDone, "A", "RV_HomePOI");
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) services->LogCashPoiUnlock(kReward, "CashPOI");
}

void RvPoi::OnRvDone() {
    if (canvasObj) canvasObj->SetActive(false);
    GameEvents::Get().bonusCashPaid.Invoke(kReward);
    const SceneContext* scene = SceneContext::Instance();
    // The controller is looked up when the reward arrives, not when the button was pressed, so the
    // cash goes to whichever one is live by then.
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (player && player->playerCarryMultiple)
        player->playerCarryMultiple->AddItem(CarryableType::Cash, kReward);
    else
        engine::log::Error(object().Path(), ": no live controller carries the bonus of ", kReward);
    // The cash added above is in units, but this call gets the amount as shown: 50 x 10 = 500.
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->LogHomePOI(kReward * kShownCashFactor, "HomePOI");
    engine::log::Info(object().Path(), ": the bonus paid ", kReward, " cash units");
}
