// QuestItemView: one row of the quest window, the view of one quest slot. Init shows a quest: its text, a
// slider of its progress, its reward and the claim buttons, live (and the attention marker shaking) only once
// the quest is completed. A claim pays the reward (cash: the reward / 10 units; experience: the reward),
// doubled when claimed through a rewarded video, counts "stat_questCompleted", empties the slot and plays the
// row out and back in, asking the mission manager to fill the slot on the way. Its routines and tweens run on
// real time, as the window pauses the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "src/missions/game_quest_data.h"

class QuestItemView : public engine::Component {
public:
    static constexpr float kShakeTime = 1;  ///< s, one pass of the marker's shake
    static constexpr float kShakeStrength = 10;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;
    static constexpr int kShakeLoops = 999;
    static constexpr float kFadeTime = 1;        ///< s, the row out and back in
    static constexpr float kHideStep = 0.5f;     ///< s, each of the two waits while the row is out
    static constexpr float kShowDelay = 0.1f;    ///< s before the row comes back
    static constexpr int kDisplayedPerCashUnit = 10;  ///< cash rewards are written in displayed money

    static void Reflect(engine::ClassBuilder<QuestItemView>& c);

    engine::Ref<engine::Label> titleDescLabel;
    engine::Ref<engine::Slider> questProgSlider;
    engine::Ref<engine::Label> questProgValueLabel;
    engine::Ref<engine::Label> rewardLabel;
    engine::Ref<engine::Button> claimRegular;
    engine::Ref<engine::Button> claim2x;
    engine::Ref<engine::RectTransform> warnNotif;  ///< the attention marker
    engine::Ref<engine::SceneObject> confetti;
    engine::Ref<engine::SceneObject> claimCashFx;
    engine::Ref<engine::SceneObject> claimXpFx;
    engine::Ref<engine::SceneObject> cashIcon;
    engine::Ref<engine::SceneObject> xpIcon;
    engine::Ref<engine::CanvasGroup> cg;
    GameQuestData questData = GameQuestData::EmptySlot();

    void Init(const GameQuestData& gqd);
    /// Pays the completed quest `mod` times (1, or 2 through the video) and empties the slot.
    void OnClaimRegular(int mod);
    void OnClaimRv();
    void OnRvClaimDone();
    void ReplaceMissions();

private:
    engine::Coroutine HideMyself();
    engine::Coroutine ShowMyself();
    void HideEffects();
    void SetCloseClickable(bool clickable);
    void StartShake();
    void StopShake();

    engine::CoroutineId hiding_;
    engine::CoroutineId showing_;
    engine::TweenHandle shake_;
    engine::Vec2 markerRest_;
};
