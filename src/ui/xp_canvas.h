// XPCanvas: the experience bar and the level-up reward. The bar shows the level and the experience gained
// within it, redrawn on every experience grant the profile announces. Every level reached leaves a pending
// reward in the profile (the attribute "level_up_reward_<N>_collected" at "0"), so it survives restarts and
// scene loads; while one of levels 0 to 19 waits, the HUD's level-up button shows with its alert. Opening it
// pauses the game (time scale 0) and shows the level-up panel: the level reached beside the one before,
// with the previous level's coin reward, taken as it is or tripled by a rewarded video; closing it gives the
// scene's time scale back, marks the reward collected ("1") and offers the next pending one. A reward whose
// value is anything but "0" is never offered, so never collected.
//
// The panel's fades, punch and delayed calls run on unscaled time, so they play while the game waits. The
// coins of a reward fly from the bar to the scene's "CurrencyImage"; so do a bonus station's (announced by
// the POIs). The bar also steps aside while the shop view or the boss key's view is open.
#pragma once

#include <optional>
#include <string>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "src/save/player_records.h"

struct PlayerLevel;

class XPCanvas : public engine::Component {
public:
    static constexpr float kShopFadeTime = 0.2f;        ///< s
    static constexpr float kBarTweenTime = 0.5f;        ///< s, the slider toward the experience
    static constexpr int kFirstRewardLevel = 0;
    static constexpr int kLastRewardLevel = 19;         ///< higher levels' rewards are never offered
    static constexpr float kAlertVolume = 0.8f;
    static constexpr float kPanelFadeTime = 0.5f;       ///< s, unscaled
    static constexpr float kPanelPunchDelay = 0.1f;     ///< s, unscaled
    static constexpr float kPanelPunchTime = 0.3f;      ///< s, unscaled
    static constexpr float kPanelPunch = 0.1f;          ///< added scale at the punch's peak
    static constexpr float kNextOfferDelay = 0.02f;     ///< s, unscaled, after the panel closes
    static constexpr int kShownCoinsFactor = 10;        ///< the reward as shown: cash units x the display multiple
    static constexpr int kRvRewardFactor = 3;           ///< the video triples the reward
    static constexpr int kFlyingCoins = 10;             ///< coins per flight, whatever the amount
    static constexpr float kCoinSpread = 25;            ///< px around the bar where each coin starts
    static constexpr float kCoinJumpMin = 8, kCoinJumpMax = 35;     ///< px
    static constexpr float kCoinTimeMin = 0.4f, kCoinTimeMax = 0.6f;  ///< s, unscaled
    static constexpr float kCoinStagger = 0.03f;        ///< s between two coins
    static constexpr float kCoinShrinkTime = 0.2f;      ///< s
    static constexpr const char* kCoinTarget = "CurrencyImage";
    static constexpr const char* kRewardKeyPattern = "level_up_reward_{0}_collected";

    static void Reflect(engine::ClassBuilder<XPCanvas>& c);
    static XPCanvas* Instance();

    engine::Ref<engine::CanvasGroup> cg;  ///< the experience bar; faded on death and spawn
    engine::Ref<engine::Slider> xpSlider;
    engine::Ref<engine::Label> expText;    ///< "<gained>/<needed>" within the level
    engine::Ref<engine::Label> levelText;
    bool levelUpHappened = false;          ///< set by a level-up, cleared when its panel closes
    engine::Ref<engine::CanvasGroup> levelUpCanvasGroup;  ///< the level-up panel
    engine::Ref<engine::SceneObject> confettiExplosion;
    engine::Ref<engine::Label> levelUpText;
    engine::Ref<engine::Label> levelValueText;
    engine::Ref<engine::Label> healthValueText;
    engine::Ref<engine::Label> powerValueText;
    engine::Ref<engine::Label> previousLevelValueText;
    engine::Ref<engine::Label> previousHealthValueText;
    engine::Ref<engine::Label> previousPowerValueText;
    engine::Ref<engine::Label> coinsAmountText;    ///< the reward shown for taking it
    engine::Ref<engine::Label> coinsAmountRVText;  ///< and for the video
    engine::Ref<engine::Button> closeButton;       ///< takes the reward
    engine::Ref<engine::Button> rvLevelUpButton;   ///< the video for the tripled reward
    engine::TemplateRef flyingCoinPrefab;          ///< a UI image that flies to the currency counter
    bool levelUpHappenedOnce = false;              ///< cleared when the panel closes
    std::optional<AttributeData> adLevelUp;        ///< the pending reward on offer

    void OnCreate() override;
    void OnStart() override;

    void RefreshXp();
    void LevelUpHappened();
    /// Records the reward of `playerLevel` as pending (false) or collected (true).
    void LevelUpTest(int playerLevel, bool isCollected);
    /// The first pending reward of levels 0 to 19, in the profile's order, raises the button's alert.
    void CheckForLevelUps();
    /// Opens the panel over the paused game.
    void LevelUpPanel();
    void OnCloseLevelUpPanelButtonClicked();
    void OnRvButtonClicked();
    void OnRvFinished();
    /// Pays the reward on offer (tripled for `isRV`) through the live controller's carrier.
    void GiveCoinsReward(bool isRV);
    void CloseLevelUpPanel();
    /// Ten coins fly from the bar to the currency counter, whatever `amount`.
    void FlyingCoins(int amount);
    void FlyingCointsAmount();

private:
    /// The level of the reward on offer: the first digits of its key; none while nothing is offered.
    std::optional<int> OfferedLevel() const;
    /// The level-table row paid for reaching the offered level (the one before it); null (logged) when none.
    const PlayerLevel* OfferedRewardRow() const;
    void ShowPanel(bool shown);
};
