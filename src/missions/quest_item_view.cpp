/*
 * Shows a copy of one quest in a window row and carries a claim through from payment to the slot's
 * refill. Both claim buttons end in OnClaimRegular, the video one by way of a callback with a
 * factor of 2. It pays, has the mission manager mark the quest claimed, empties the row's copy and
 * starts HideMyself, which fades the row out and hands over to ShowMyself; that asks for new
 * quests and fades the row back in. The window's close button stays locked from the first routine
 * until near the end of the second.
 */
#include "src/missions/quest_item_view.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "src/game/scene_context.h"
#include "src/missions/mission_manager.h"
#include "src/missions/quest_window.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/services/rewarded_video.h"
#include "src/ui/ui_tweens.h"

void QuestItemView::Reflect(engine::ClassBuilder<QuestItemView>& c) {
    c.Field("titleDescLabel", &QuestItemView::titleDescLabel)
        .Field("questProgSlider", &QuestItemView::questProgSlider)
        .Field("questProgValueLabel", &QuestItemView::questProgValueLabel)
        .Field("rewardLabel", &QuestItemView::rewardLabel)
        .Field("claimRegular", &QuestItemView::claimRegular)
        .Field("claim2x", &QuestItemView::claim2x)
        .Field("warnNotif", &QuestItemView::warnNotif)
        .Field("confetti", &QuestItemView::confetti)
        .Field("claimCashFx", &QuestItemView::claimCashFx)
        .Field("claimXpFx", &QuestItemView::claimXpFx)
        .Field("cashIcon", &QuestItemView::cashIcon)
        .Field("xpIcon", &QuestItemView::xpIcon)
        .Field("cg", &QuestItemView::cg)
        .Field("questData", &QuestItemView::questData)
        .Method("OnClaimRegular", &QuestItemView::OnClaimRegular)
        .Method("OnClaimRv", &QuestItemView::OnClaimRv)
        .Method("OnRvClaimDone", &QuestItemView::OnRvClaimDone)
        .Method("ReplaceMissions", &QuestItemView::ReplaceMissions);
}
ENGINE_REGISTER(QuestItemView, "QuestItemView");

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void SetClickable(const engine::Ref<engine::Button>& b, bool clickable) {
    if (b) b->interactable = clickable;
}

}  // namespace

void QuestItemView::Init(const GameQuestData& gqd) {
    questData = gqd;
    // The old shake has to end before StartShake below reads the marker's position; otherwise a
    // displaced position would be taken for the resting one.
    StopShake();
    if (warnNotif) warnNotif->object().SetActive(false);
    // The listener is replaced, not added, because Init can run repeatedly on the same row and one
    // click must lead to one claim.
    if (claimRegular) claimRegular->ReplaceListeners(this, [this] { OnClaimRegular(1); });
    if (claim2x) {
        claim2x->ReplaceListeners(this, [this] { OnClaimRv(); });
        claim2x->object().SetActive(false);
    }
    // A claimed quest can still be marked completed while it waits in its slot, so both flags are
    // needed to decide whether the buttons are live.
    const bool completed = gqd.isCompleted && !gqd.isClaimed;
    SetClickable(claimRegular, completed);
    SetClickable(claim2x, completed);
    if (completed) {
        if (warnNotif) warnNotif->object().SetActive(true);
        if (claim2x) claim2x->object().SetActive(true);
        StartShake();
    }
    if (titleDescLabel) titleDescLabel->text = gqd.Desc;
    if (engine::Slider* slider = questProgSlider.get()) {
        slider->SetWholeNumbers(true);
        slider->SetMinValue(0);
        slider->SetMaxValue(static_cast<float>(gqd.Target));
        slider->SetValue(static_cast<float>(gqd.Progress));
    }
    if (questProgValueLabel)
        questProgValueLabel->text = std::to_string(gqd.Progress) + " / " + std::to_string(gqd.Target);
    // The fraction is dropped here just as it is when the claim is paid, so the label matches the
    // amount the claim starts from.
    if (rewardLabel) rewardLabel->text = "x" + std::to_string(static_cast<int>(gqd.rewardValue));
    SetShown(cashIcon, gqd.rewardType == QuestRewardType::Cash);
    SetShown(xpIcon, gqd.rewardType == QuestRewardType::Xp);
}

void QuestItemView::StartShake() {
    if (!warnNotif) return;
    markerRest_ = warnNotif->anchoredPosition();
    // The lambdas hold their own reference to the marker and test it on each call, since the tween
    // may outlast the object it moves.
    engine::Ref<engine::RectTransform> marker = warnNotif;
    shake_ = engine::tween::Shake([marker] { return marker ? marker->anchoredPosition() : engine::Vec2{}; },
                                  [marker](engine::Vec2 p) {
                                      if (marker) marker->SetAnchoredPosition(p);
                                  },
                                  kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness, true)
                 .SetLoops(kShakeLoops)
                 .SetClock(engine::Clock::Unscaled)
                 .SetTarget(*warnNotif);
}

void QuestItemView::StopShake() {
    // markerRest_ is only meaningful while a shake is running; without this return the marker
    // could be moved to a stale or default position.
    if (!shake_.IsActive()) return;
    shake_.Kill();
    if (warnNotif) warnNotif->SetAnchoredPosition(markerRest_);
}

void QuestItemView::OnClaimRegular(int mod) {
    // This check is what makes a second call harmless, for instance when a video finishes after
    // the row was already claimed: the emptied slot below has isClaimed set, so nothing is paid
    // again.
    if (!questData.isCompleted || questData.isClaimed) return;
    PlayerProfile* profile = PlayerProfile::Instance();
    if (profile) profile->AddToAttribute("stat_questCompleted", 1);
    const int r = static_cast<int>(questData.rewardValue);
    const bool cash = questData.rewardType == QuestRewardType::Cash;
    if (cash) {
        const SceneContext* scene = SceneContext::Instance();
        PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
        if (player && player->playerCarryMultiple)
            player->playerCarryMultiple->AddItem(CarryableType::Cash, mod * r / kDisplayedPerCashUnit);
        SetShown(claimCashFx, true);
    } else {
        if (profile) profile->AddExp(mod * r);
        SetShown(claimXpFx, true);
    }
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        const char* kind = cash ? "Cash" : "Xp";
        if (mod == 2)
            services->LogMissionRvClaim(kind, r, "Mission");
        else
            services->LogQuestCompleteEvent(mod * r, "Mission", kind);
    }
    // This must come before questData is overwritten, which would lose the Id, and before the
    // refresh started by HideMyself, which refills slots whose quest is claimed.
    if (MissionManager* missions = MissionManager::Instance()) missions->MarkClaimed(questData.Id);
    questData = GameQuestData::EmptySlot();
    questData.isClaimed = true;
    SetShown(confetti, true);
    StopShake();
    if (warnNotif) warnNotif->object().SetActive(false);
    // Both ways to claim close: the reward is paid once.
    SetClickable(claimRegular, false);
    SetClickable(claim2x, false);
    // A hide still under way is stopped first, so that two of them cannot both reach
    // ReplaceMissions.
    StopCoroutine(hiding_);
    hiding_ = StartCoroutine(HideMyself());
}

void QuestItemView::OnClaimRv() {
    if (!ZEB::ServicesManager::Instance()) return;
    // The video can end long after this call, so the callback holds a checked reference instead of
    // a bare this and does nothing if the row is gone by then.
    engine::Ref<QuestItemView> self(this);
    RequestRewardedVideo([self] {
        if (QuestItemView* row = self.get()) row->OnRvClaimDone();
    }, "C", "RV_Mission");
}

void QuestItemView::OnRvClaimDone() { OnClaimRegular(2); }

void QuestItemView::HideEffects() {
    SetShown(confetti, false);
    SetShown(claimCashFx, false);
    SetShown(claimXpFx, false);
}

void QuestItemView::SetCloseClickable(bool clickable) {
    QuestWindow* window = object().GetComponentInParent<QuestWindow>();
    if (window) SetClickable(window->closeBtn, clickable);
}

engine::Coroutine QuestItemView::HideMyself() {
    // Closing is blocked while the row is being exchanged; ShowMyself unlocks the button again, so
    // this routine has to reach ReplaceMissions.
    SetCloseClickable(false);
    co_await engine::WaitForEndOfFrame{};
    if (cg) {
        FadeGroup(*cg, 0, kFadeTime);
        cg->interactable = false;
    }
    // The two waits of 0.5 s add up to the 1 s fade, so the row is about invisible when its quest
    // is replaced; the effects are switched off halfway.
    co_await engine::WaitForSecondsRealtime{kHideStep};
    HideEffects();
    co_await engine::WaitForSecondsRealtime{kHideStep};
    ReplaceMissions();
}

void QuestItemView::ReplaceMissions() {
    StopCoroutine(showing_);
    showing_ = StartCoroutine(ShowMyself());
}

engine::Coroutine QuestItemView::ShowMyself() {
    HideEffects();
    engine::log::Info("Refreshing the quests after a claim");
    // The refill is requested before the wait, giving the manager's own timed refresh a head start
    // while the row is still faded out.
    if (MissionManager* missions = MissionManager::Instance()) missions->RefreshMissions(QuestType::Any, 1, -1, this);
    co_await engine::WaitForSecondsRealtime{kShowDelay};
    SetCloseClickable(true);
    if (cg) {
        FadeGroup(*cg, 1, kFadeTime);
        cg->interactable = true;
    }
}
