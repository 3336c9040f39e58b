/*
 * Draws the player's experience and carries a level-up reward from pending record to paid coins.
 * Events subscribed in OnCreate redraw the bar and start a search of the profile's attributes. The
 * search copies the first pending one into adLevelUp, and the panel, the payment and the closing
 * step work from that copy. Paying must therefore come before closing, because closing marks the
 * record collected and empties adLevelUp. A short delayed call then searches again, so several
 * pending rewards are offered one after another.
 */
#include "src/ui/xp_canvas.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/services/rewarded_video.h"
#include "src/ui/hud.h"
#include "src/ui/ui_tweens.h"

// The strings are the names reflection knows the members by, separate from the C++ identifiers, so
// renaming a member need not change its string.
void XPCanvas::Reflect(engine::ClassBuilder<XPCanvas>& c) {
    c.Field("cg", &XPCanvas::cg)
        .Field("xpSlider", &XPCanvas::xpSlider)
        .Field("expText", &XPCanvas::expText)
        .Field("levelText", &XPCanvas::levelText)
        .Field("levelUpHappened", &XPCanvas::levelUpHappened)
        .Field("levelUpCanvasGroup", &XPCanvas::levelUpCanvasGroup)
        .Field("confettiExplosion", &XPCanvas::confettiExplosion)
        .Field("levelUpText", &XPCanvas::levelUpText)
        .Field("levelValueText", &XPCanvas::levelValueText)
        .Field("healthValueText", &XPCanvas::healthValueText)
        .Field("powerValueText", &XPCanvas::powerValueText)
        .Field("previousLevelValueText", &XPCanvas::previousLevelValueText)
        .Field("previousHealthValueText", &XPCanvas::previousHealthValueText)
        .Field("previousPowerValueText", &XPCanvas::previousPowerValueText)
        .Field("coinsAmountText", &XPCanvas::coinsAmountText)
        .Field("coinsAmountRVText", &XPCanvas::coinsAmountRVText)
        .Field("closeButton", &XPCanvas::closeButton)
        .Field("rvLevelUpButton", &XPCanvas::rvLevelUpButton)
        .Field("flyingCoinPrefab", &XPCanvas::flyingCoinPrefab)
        .Field("levelUpHappenedOnce", &XPCanvas::levelUpHappenedOnce)
        .Field("adLevelUp", &XPCanvas::adLevelUp)
        .Method("RefreshXp", &XPCanvas::RefreshXp)
        .Method("LevelUpHappened", &XPCanvas::LevelUpHappened)
        .Method("LevelUpTest", &XPCanvas::LevelUpTest)
        .Method("CheckForLevelUps", &XPCanvas::CheckForLevelUps)
        .Method("LevelUpPanel", &XPCanvas::LevelUpPanel)
        .Method("OnCloseLevelUpPanelButtonClicked", &XPCanvas::OnCloseLevelUpPanelButtonClicked)
        .Method("OnRvButtonClicked", &XPCanvas::OnRvButtonClicked)
        .Method("OnRvFinished", &XPCanvas::OnRvFinished)
        .Method("GiveCoinsReward", &XPCanvas::GiveCoinsReward)
        .Method("CloseLevelUpPanel", &XPCanvas::CloseLevelUpPanel)
        .Method("FlyingCoins", &XPCanvas::FlyingCoins)
        .Method("FlyingCointsAmount", &XPCanvas::FlyingCointsAmount);
}
ENGINE_REGISTER(XPCanvas, "XPCanvas");

XPCanvas* XPCanvas::Instance() {
    static engine::Ref<XPCanvas> cache;
    return engine::FindInstance(cache);
}

namespace {

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}

// Switches the button's whole scene object, not just its ability to be clicked. Without a HUD or a
// button the call does nothing.
void ShowLevelUpButton(bool shown) {
    Hud* hud = Hud::Instance();
    if (hud && hud->openLevelUpUiButton) hud->openLevelUpUiButton->object().SetActive(shown);
}

}  // namespace

void XPCanvas::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.experienceChanged.Subscribe(this, [this] { RefreshXp(); });
    // The bar is redrawn whether or not a level was gained; the reward search runs only when one
    // was.
    events.levelUpProcessed.Subscribe(this, [this](bool leveled) {
        if (leveled) LevelUpHappened();
        RefreshXp();
    });
    events.shopViewShown.Subscribe(this, [this](bool shown) {
        if (cg) FadeGroup(*cg, shown ? 0.0f : 1.0f, kShopFadeTime);
    });
    // This event carries no flag, so its handler can only fade the bar out. Of the handlers here,
    // shopViewShown with false is the one that fades it in.
    events.bossKeyViewShown.Subscribe(this, [this] {
        if (cg) FadeGroup(*cg, 0, kShopFadeTime);
    });
    events.bonusCashPaid.Subscribe(this, [this](int units) { FlyingCoins(units); });
}

void XPCanvas::OnStart() {
    if (PlayerProfile* profile = PlayerProfile::Instance()) profile->AddExp(0);
    ShowPanel(false);
    if (levelUpCanvasGroup) levelUpCanvasGroup->SetAlpha(0);
    if (confettiExplosion) confettiExplosion->SetActive(false);
    if (closeButton) closeButton->ReplaceListeners(this, [this] { OnCloseLevelUpPanelButtonClicked(); });
    if (rvLevelUpButton) rvLevelUpButton->ReplaceListeners(this, [this] { OnRvButtonClicked(); });
    // Hidden before the search, because in the other order a reward found at start would lose its
    // button at once.
    ShowLevelUpButton(false);
    CheckForLevelUps();
}

// ---- the bar

void XPCanvas::RefreshXp() {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile || !profile->currentLevel) return;
    const PlayerLevel& level = *profile->currentLevel;
    const int exp = profile->player.playerExp;
    if (engine::Slider* slider = xpSlider.get()) {
        // The range is set before the tween starts, so the new value falls within the current
        // level's limits. The slider works in total experience, unlike the text below.
        slider->SetMinValue(static_cast<float>(level.minExp));
        slider->SetMaxValue(static_cast<float>(level.maxExp));
        engine::tween::To(*slider, &engine::Slider::value, &engine::Slider::SetValue, static_cast<float>(exp),
                          kBarTweenTime);
    }
    // Both numbers are counted from the level's lower bound: with minExp 100, maxExp 250 and 130
    // experience the label reads "30/150".
    SetText(expText, std::to_string(exp - level.minExp) + "/" + std::to_string(level.maxExp - level.minExp));
    SetText(levelText, std::to_string(level.level));
}

// ---- pending rewards

void XPCanvas::LevelUpTest(int playerLevel, bool isCollected) {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile) return;
    std::string key = engine::Format(kRewardKeyPattern, playerLevel);
    if (!isCollected) {
        // A pending reward is written as a complete record, so none has to exist beforehand.
        profile->UpdatePlayerAttributes(AttributeData{key, "0", std::nullopt}, false);
        return;
    }
    // Marking collected needs the existing record. If the key is absent, a warning is logged and
    // no record is created.
    AttributeData* ad = profile->GetAttributesAttributeDataByKey(key);
    if (!ad) {
        engine::log::Warning("LevelUpTest: no pending reward \"", key, "\" to mark collected");
        return;
    }
    ad->value.assign(1, '1');
    profile->UpdatePlayerAttributes(*ad, false);
}

// Takes the first match and returns, so one reward is on offer at a time. When nothing matches,
// neither the button nor adLevelUp is touched; hiding and clearing are left to the closing path.
void XPCanvas::CheckForLevelUps() {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile) return;
    for (const AttributeData& ad : profile->player.attributes.values) {
        std::optional<int> level = engine::FirstDigitRun(ad.key);
        if (!level || *level < kFirstRewardLevel || *level > kLastRewardLevel) continue;
        // Digits alone do not prove a reward key, since another attribute may contain a number
        // too. Rebuilding the key from the parsed level and comparing the whole text rejects
        // those: "quest_3" yields 3, but not "level_up_reward_3_collected".
        if (ad.key != engine::Format(kRewardKeyPattern, *level) || ad.value != "0") continue;
        Hud* hud = Hud::Instance();
        if (hud && hud->notificationLevelUpButton) hud->notificationLevelUpButton->SetActive(true);
        ShowLevelUpButton(true);
        if (hud && hud->openLevelUpUiButton)
            if (auto* animator = hud->openLevelUpUiButton->GetComponent<engine::Animator>())
                animator->SetBool("hasAlert", true);
        // A copy, so the offer does not depend on the attribute list staying in place while the
        // panel is open.
        adLevelUp = ad;
        if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->levelUpSound, 2, kAlertVolume);
        return;
    }
}

void XPCanvas::LevelUpHappened() {
    levelUpHappened = true;
    const SceneContext* scene = SceneContext::Instance();
    // The player is looked up through the scene each time; without a scene, a controller or its
    // canvas only the animation is skipped.
    if (PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr; player && player->playerCanvas)
        player->playerCanvas->AnimateUp();
    CheckForLevelUps();
}

std::optional<int> XPCanvas::OfferedLevel() const {
    return adLevelUp ? engine::FirstDigitRun(adLevelUp->key) : std::nullopt;
}

const PlayerLevel* XPCanvas::OfferedRewardRow() const {
    std::optional<int> level = OfferedLevel();
    PlayerProfile* profile = PlayerProfile::Instance();
    // The reward for reaching level N is stored in the row of level N - 1: an offer for level 5
    // pays the coins of row 4.
    const PlayerLevel* row = level && profile ? profile->FindLevel(*level - 1) : nullptr;
    if (!row)
        engine::log::Warning("XPCanvas: no level-up reward on offer",
                             level ? engine::Format(" (the level table has no level {0})", *level - 1) : "");
    return row;
}

// ---- the panel

void XPCanvas::ShowPanel(bool shown) {
    // Both flags change together, so a hidden panel neither reacts to input nor blocks clicks
    // meant for what lies behind it. Opacity is handled separately by the fades.
    if (engine::CanvasGroup* panel = levelUpCanvasGroup.get()) {
        panel->interactable = shown;
        panel->blocksRaycasts = shown;
    }
}

void XPCanvas::LevelUpPanel() {
    // The game stops here and runs again in CloseLevelUpPanel, so every way out of the panel has
    // to go through that method.
    engine::Time::SetTimeScale(0);
    levelUpHappenedOnce = true;
    if (engine::CanvasGroup* panel = levelUpCanvasGroup.get()) {
        // Starting from zero makes the fade run its full course even if an earlier closing fade
        // left the panel partly visible.
        panel->SetAlpha(0);
        ShowPanel(true);
        FadeGroup(*panel, 1, kPanelFadeTime);
        // The delayed call targets this component, not the panel, so the panel may be gone when it
        // fires. The reference is therefore checked again inside the callback.
        engine::Ref<engine::CanvasGroup> ref(*panel);
        engine::tween::DelayedCall(kPanelPunchDelay, [ref] {
            if (engine::CanvasGroup* p = ref.get())
                engine::tween::PunchScale(p->transform(), engine::Vec3::One() * kPanelPunch, kPanelPunchTime, 1, 1)
                    .SetClock(engine::Clock::Unscaled);
        }).SetTarget(*this);
    }
    if (confettiExplosion) confettiExplosion->SetActive(true);

    PlayerProfile* profile = PlayerProfile::Instance();
    // The panel is already open at this point. The returns from here on only leave the labels with
    // their former text.
    if (!profile || !profile->FindLevel(profile->player.playerLevel - 1)) return;
    std::optional<int> offered = OfferedLevel();
    const PlayerLevel* previous = OfferedRewardRow();
    const PlayerLevel* reached = offered ? profile->FindLevel(*offered) : nullptr;
    if (!previous || !reached) return;
    auto show = [](const PlayerLevel& row, const engine::Ref<engine::Label>& level,
                   const engine::Ref<engine::Label>& health, const engine::Ref<engine::Label>& power) {
        SetText(level, std::to_string(row.level));
        SetText(health, engine::ShortestFloat(row.playerBaseHpAtThisLevel));
        // A row without weapon stats shows a power of 0 instead of reading the front of an empty
        // list.
        const float damage = row.weaponStats.empty() ? 0 : row.weaponStats.front().weaponLevel.baseDamage;
        SetText(power, engine::ShortestFloat(damage));
    };
    show(*reached, levelValueText, healthValueText, powerValueText);
    show(*previous, previousLevelValueText, previousHealthValueText, previousPowerValueText);
    // Labels show multiplied amounts while the payment uses the raw units. A coinsReward of 5
    // reads 50 here and 150 for the video, and pays 5 or 15 units.
    SetText(coinsAmountText, std::to_string(previous->coinsReward * kShownCoinsFactor));
    SetText(coinsAmountRVText, std::to_string(previous->coinsReward * kShownCoinsFactor * kRvRewardFactor));
}

void XPCanvas::OnCloseLevelUpPanelButtonClicked() {
    // Payment comes first because CloseLevelUpPanel clears the offer the amount is read from.
    GiveCoinsReward(false);
    CloseLevelUpPanel();
    levelUpHappened = false;
    // The button goes away now; the search delayed by CloseLevelUpPanel brings it back if another
    // reward is pending.
    ShowLevelUpButton(false);
}

void XPCanvas::OnRvButtonClicked() {
    // Nothing is paid at the click. The payment and the closing wait in OnRvFinished, which is
    // handed over as the callback.
    RequestRewardedVideoFor(*this, &XPCanvas::OnRvFinished, "B", "RV_LevelUp");
    LogRewardedVideoInitiated("LevelUp");
}

void XPCanvas::OnRvFinished() {
    GiveCoinsReward(true);
    ShowLevelUpButton(false);
    CloseLevelUpPanel();
    levelUpHappened = false;
}

// With no offer, or no table row for it, this returns before any coin flies or any event is
// logged.
void XPCanvas::GiveCoinsReward(bool isRV) {
    const PlayerLevel* row = OfferedRewardRow();
    if (!row) return;
    FlyingCointsAmount();
    // The amount is in cash units, without the display factor, and the same figure goes to the
    // carrier and to the logged event.
    const int amount = row->coinsReward * (isRV ? kRvRewardFactor : 1);
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (player && player->playerCarryMultiple)
        player->playerCarryMultiple->AddItem(CarryableType::Cash, amount);
    else
        engine::log::Error("XPCanvas: no live controller carries the level-up reward of ", amount);
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->LogLevelUpEvent(amount, "LevelUp", isRV ? "RV" : "Looting");
}

void XPCanvas::CloseLevelUpPanel() {
    if (engine::CanvasGroup* panel = levelUpCanvasGroup.get()) FadeGroup(*panel, 0, kPanelFadeTime);
    // Input is cut off at once rather than at the end of the fade, so the buttons cannot be
    // pressed again while the panel is still fading.
    ShowPanel(false);
    const SceneContext* scene = SceneContext::Instance();
    // The scene's own time scale is restored, which need not be 1; 1 is the fallback when there is
    // no scene.
    engine::Time::SetTimeScale(scene ? scene->globalTimescale : 1.0f);
    levelUpHappenedOnce = false;
    // The offer is spent: a second close must not pay it again.
    if (std::optional<int> level = OfferedLevel()) LevelUpTest(*level, true);
    adLevelUp.reset();
    // Bound to this component as its target, because the callback uses the raw this pointer.
    engine::tween::DelayedCall(kNextOfferDelay, [this] { CheckForLevelUps(); }).SetTarget(*this);
}

// ---- coins to the counter

void XPCanvas::FlyingCoins(int) {
    // The parameter has no name because the amount does not affect the flight; a bonus of any size
    // sends the same number of coins.
    engine::SceneObject* target = engine::FindObject(kCoinTarget);
    if (!cg || !target || flyingCoinPrefab.empty()) return;
    engine::Random& random = engine::GlobalRandom();
    const engine::Vec3 from = cg->transform().position();
    const engine::Vec3 to = target->transform().position();
    for (int i = 0; i < kFlyingCoins; ++i) {
        // Coins are children of the bar's object, so they share its canvas group and its lifetime.
        engine::SceneObject* coin = engine::Instantiate(flyingCoinPrefab, &cg->object());
        if (!coin) return;
        engine::Transform& t = coin->transform();
        // A random direction of length one times 25 puts each start on a sphere around the bar, so
        // the coins do not leave from a single point.
        t.SetPosition(from + random.OnUnitSphere() * kCoinSpread);
        engine::Ref<engine::SceneObject> ref(coin);
        // Coin i waits i times 0.03 s, so the tenth leaves after 0.27 s. With a flight of at most
        // 0.6 s the last one lands within 0.87 s and has shrunk away 0.2 s later.
        engine::tween::Jump(t, to, random.Range(kCoinJumpMin, kCoinJumpMax), 1,
                            random.Range(kCoinTimeMin, kCoinTimeMax))
            .SetDelay(static_cast<float>(i) * kCoinStagger)
            .SetEase(engine::Ease::InOutSine)
            .SetClock(engine::Clock::Unscaled)
            .OnComplete([ref] {
                engine::SceneObject* c = ref.get();
                // A coin can be destroyed along with the bar before it lands, so the reference is
                // resolved again instead of keeping the pointer.
                if (!c) return;
                engine::tween::Scale(c->transform(), 0, kCoinShrinkTime)
                    .SetClock(engine::Clock::Unscaled)
                    .OnComplete([ref] { engine::Destroy(ref.get()); });
            });
    }
}

// The argument only satisfies the signature, since FlyingCoins ignores it.
void XPCanvas::FlyingCointsAmount() { FlyingCoins(kFlyingCoins); }
