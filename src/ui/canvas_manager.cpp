#include "src/ui/canvas_manager.h"

#include "src/services/rewarded_video.h"

#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/named_calls.h"
#include "src/game/zeb_game_manager.h"
#include "src/missions/mission_manager.h"
#include "src/player/activate_weapon_button.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/power_mode.h"
#include "src/poi/double_coins.h"
#include "src/save/player_profile.h"
#include "src/services/rewarded_video.h"
#include "src/services/services_manager.h"
#include "src/ui/ui_tweens.h"
#include "src/ui/xp_canvas.h"

using engine::CanvasGroup;
using engine::Ref;

void CanvasManager::Reflect(engine::ClassBuilder<CanvasManager>& c) {
    c.Field("allViewsCG", &CanvasManager::allViewsCG)
        .Field("activeCg", &CanvasManager::activeCg)
        .Field("wholeCanvasCG", &CanvasManager::wholeCanvasCG)
        .Field("unlockNextAreaToPlayText", &CanvasManager::unlockNextAreaToPlayText)
        .Field("currencyCg", &CanvasManager::currencyCg)
        .Field("currencyText", &CanvasManager::currencyText)
        .Field("circleKnobCanvasGroup", &CanvasManager::circleKnobCanvasGroup)
        .Field("joyStick", &CanvasManager::joyStick)
        .Field("debugViewBtn", &CanvasManager::debugViewBtn)
        .Field("openMapButton", &CanvasManager::openMapButton)
        .Field("openLevelUpUiButton", &CanvasManager::openLevelUpUiButton)
        .Field("rvButton", &CanvasManager::rvButton)
        .Field("notificationLevelUpButton", &CanvasManager::notificationLevelUpButton)
        .Field("backToGameViewButton", &CanvasManager::backToGameViewButton)
        .Field("openQuestsBtn", &CanvasManager::openQuestsBtn)
        .Field("weaponButtons", &CanvasManager::weaponButtons)
        .Field("claimKeyButton", &CanvasManager::claimKeyButton)
        .Field("onDieHomePortButton", &CanvasManager::onDieHomePortButton)
        .Field("onDieReviveRvButton", &CanvasManager::onDieReviveRvButton)
        .Field("backButtonShopView", &CanvasManager::backButtonShopView)
        .Field("backButtonDebugView", &CanvasManager::backButtonDebugView)
        .Field("topPopupCG", &CanvasManager::topPopupCG)
        .Field("topPopupTopText", &CanvasManager::topPopupTopText)
        .Field("topPopupBottomText", &CanvasManager::topPopupBottomText)
        .Field("redSprite", &CanvasManager::redSprite)
        .Field("blueSprite", &CanvasManager::blueSprite)
        .Field("tutorialSwerveHandCG", &CanvasManager::tutorialSwerveHandCG)
        .Field("checkImageTopBanner", &CanvasManager::checkImageTopBanner)
        .Field("topBannerText", &CanvasManager::topBannerText)
        .Field("topBannerCG", &CanvasManager::topBannerCG)
        .Field("areaClearedText", &CanvasManager::areaClearedText)
        .Field("rewardDescriptionText", &CanvasManager::rewardDescriptionText)
        .Field("centerImage", &CanvasManager::centerImage)
        .Field("onClaimButton", &CanvasManager::onClaimButton)
        .Field("floatingTextPrefab", &CanvasManager::floatingTextPrefab)
        .Field("doubleCoinsRv", &CanvasManager::doubleCoinsRv)
        .Field("timeLeftDoubleCoinsRv", &CanvasManager::timeLeftDoubleCoinsRv)
        .Field("inactiveDoubleCoinButton", &CanvasManager::inactiveDoubleCoinButton)
        .Field("activeDoubleCoinButton", &CanvasManager::activeDoubleCoinButton)
        .Field("powerModeRv", &CanvasManager::powerModeRv)
        .Field("timeLeftPowerModeRv", &CanvasManager::timeLeftPowerModeRv)
        .Field("inactivePowerButton", &CanvasManager::inactivePowerButton)
        .Field("activePowerButton", &CanvasManager::activePowerButton)
        .Field("openCallAlliesView", &CanvasManager::openCallAlliesView)
        .Field("exitCallAlliesView", &CanvasManager::exitCallAlliesView)
        .Field("rvCallMeleeAlly", &CanvasManager::rvCallMeleeAlly)
        .Field("rvCallRangedAlly", &CanvasManager::rvCallRangedAlly)
        .Field("flyingItemPrefab", &CanvasManager::flyingItemPrefab)
        .Field("rectTransform", &CanvasManager::rectTransform)
        .Field("uiOffset", &CanvasManager::uiOffset)
        .Field("openSettingsViewBtn", &CanvasManager::openSettingsViewBtn)
        .Field("backButtonSettingsView", &CanvasManager::backButtonSettingsView)
        .Method("Initialize", &CanvasManager::Initialize)
        .Method("ShowCompleteTopBanner", &CanvasManager::ShowCompleteTopBanner)
        .Method("ShowTopBanner", &CanvasManager::ShowTopBanner)
        .Method("ShowTopBannerV2", &CanvasManager::ShowTopBannerV2)
        .Method("ShowTopPopupWithText", &CanvasManager::ShowTopPopupWithText)
        .Method("FadeOutTopPopup", &CanvasManager::FadeOutTopPopup)
        .Method("RefreshCurrencyTab", &CanvasManager::RefreshCurrencyTab)
        .Method("RefreshUI", &CanvasManager::RefreshUI);
}
ENGINE_REGISTER(CanvasManager, "CanvasManager");

CanvasManager* CanvasManager::Instance() {
    static Ref<CanvasManager> cache;
    return engine::FindInstance(cache);
}

CanvasGroup* CanvasManager::View(int index) const {
    CanvasGroup* view = index >= 0 && index < static_cast<int>(allViewsCG.size()) ? allViewsCG[index].get() : nullptr;
    if (!view) engine::log::Error("CanvasManager: no view at index ", index);
    return view;
}

CanvasGroup* CanvasManager::View(std::string_view name) const {
    for (const Ref<CanvasGroup>& view : allViewsCG)
        if (view && view->object().name() == name) return view.get();
    engine::log::Error("CanvasManager: no view named \"", name, "\"");
    return nullptr;
}

void CanvasManager::OnStart() {
    for (const Ref<CanvasGroup>& view : allViewsCG) {
        if (!view) continue;
        view->SetAlpha(0);
        view->interactable = false;
    }
    EnableViewCanvasGroup(View(kGameView), false, true, nullptr);
    Initialize();
    if (topBannerCG) topBannerCG->SetAlpha(0);
}

void CanvasManager::EnableViewCanvasGroup(CanvasGroup* cgToShow, bool setPlayerToControllable, bool setPlayerTo,
                                          CanvasGroup* cgToOmit) {
    if (!cgToShow) return;
    engine::log::Info("Switch to view: ", cgToShow->object().name());
    if (cgToShow == activeCg.get()) {
        engine::log::Warning("View ", cgToShow->object().name(), " is already shown");
        return;
    }
    activeCg = cgToShow;

    ZEBGameManager* gm = ZEBGameManager::Instance();
    if (setPlayerToControllable && gm && gm->pcBase) {
        gm->pcBase->isControllable = setPlayerTo;
        if (!setPlayerTo) gm->pcBase->isFingerUp = false;
    }
    for (const Ref<CanvasGroup>& view : allViewsCG) {
        if (!view) continue;
        view->interactable = false;
        view->blocksRaycasts = false;
        if (view.get() != cgToOmit) FadeGroup(*view, 0, kViewFadeTime);
    }
    if (MissionManager* missions = MissionManager::Instance(); missions && missions->missionCanvasGroup)
        FadeGroup(*missions->missionCanvasGroup, cgToShow == View(kGameView) ? 1.0f : 0.0f, kViewFadeTime);

    Ref<CanvasGroup> shown(cgToShow);
    engine::tween::DelayedCall(kViewFadeTime / 2, [shown] {
        if (CanvasGroup* view = shown.get()) {
            FadeGroup(*view, 1, kViewFadeTime);
            view->interactable = true;
            view->blocksRaycasts = true;
        }
    }).SetTarget(*this);
}

void CanvasManager::Bind(const Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->ReplaceListeners(this, std::move(action));
}

void CanvasManager::Initialize() {
    if (engine::SceneObject* parent = engine::FindObject("CurrencyUiParent"))
        currencyCg = parent->AddComponent<CanvasGroup>();

    auto gameView = [this] { EnableViewCanvasGroup(View(kGameView), false, false, nullptr); };
    auto callAlly = [](const char* type, const char* spawn, const char* identifier, const char* placement) {
        LogRewardedVideoInitiated(type);
        RequestRewardedVideo([spawn] { CallOnInstance("NPCManager", spawn); }, identifier, placement);
    };

    Bind(onDieHomePortButton, [] {
        if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->LoadSceneCleanly("HcGame_Port");
    });
    Bind(onDieReviveRvButton, [] {
        RequestRewardedVideo([] {
            if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->ResurrectPlayer();
        }, "A", "RV_ResurrectPlayer");
    });
    auto resumeGame = [=] {
        gameView();
        ZEBGameManager* gm = ZEBGameManager::Instance();
        engine::Time::SetTimeScale(gm ? gm->globalTimescale : 1.0f);
    };
    auto pauseIn = [this](CanvasGroup* view) {
        EnableViewCanvasGroup(view, false, false, nullptr);
        engine::Time::SetTimeScale(0);
    };
    Bind(exitCallAlliesView, resumeGame);
    Bind(openCallAlliesView, [=, this] { pauseIn(View(kCallAlliesView)); });
    Bind(backButtonSettingsView, resumeGame);
    Bind(openSettingsViewBtn, [=, this] { pauseIn(View("SettingsView")); });
    if (ZEBGameManager* gm = ZEBGameManager::Instance(); gm && openCallAlliesView &&
                                                         (gm->activeArea == Area::OpenSeaWater || gm->activeArea == Area::Port))
        openCallAlliesView->object().SetActive(false);
    Bind(rvCallMeleeAlly, [=] { callAlly("MeleeAlly", "SpawnAllyNPCMelee", "A", "RV_MeleeAlly"); });
    Bind(rvCallRangedAlly, [=] { callAlly("RangedAlly", "SpawnAllyNPCRanged", "B", "RV_RangedAlly"); });
    Bind(doubleCoinsRv, [] {
        if (DoubleCoins* coins = DoubleCoins::Instance()) coins->TurnOn();
    });
    Bind(powerModeRv, [] {
        if (PowerMode* power = PowerMode::Instance()) power->TurnOn();
    });
    Bind(claimKeyButton, [=, this] {
        gameView();
        if (XPCanvas* xp = XPCanvas::Instance(); xp && xp->cg) FadeGroup(*xp->cg, 1, 0.2f);
        CallOnInstance("GateUnlock", "OpenGate");
        PlayKeySound();
    });
    auto toggleMap = [] {
        if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->ZoomOutCameraToShowMap();
    };
    Bind(openMapButton, toggleMap);
    Bind(backToGameViewButton, toggleMap);
    Bind(openLevelUpUiButton, [] { CallOnInstance("XPCanvas", "LevelUpPanel"); });
    Bind(backButtonShopView, [this] {
        EnableViewCanvasGroup(View(kGameView), true, true, nullptr);
        CallOnInstance("HapticsManager", "SelectionVibrate");
        CallOnInstance("EnterShopPoi", "ExitShop");
    });
    Bind(debugViewBtn, [this] {
        const engine::ClassInfo* debug = engine::Registry::Find("DebugMode");
        std::vector<engine::Component*> panels =
            debug ? engine::World::Current().graph().FindComponents(*debug, true) : std::vector<engine::Component*>{};
        CanvasGroup* view = panels.empty() ? nullptr : panels.front()->GetComponent<CanvasGroup>();
        if (view)
            EnableViewCanvasGroup(view, true, true, nullptr);
        else
            engine::log::Warning("No debug panel view in this scene");
    });
    if (debugViewBtn) debugViewBtn->object().SetActive(false);
    Bind(backButtonDebugView, gameView);
    Bind(onClaimButton, [=] {
        gameView();
        CallOnInstance("PlayerItems", "OnClaimReward");
    });
    Bind(openQuestsBtn, [] { CallOnInstance("MissionManager", "ShowQuestWindow"); });
}

void CanvasManager::PlayKeySound() {
    FXManager* fx = FXManager::Instance();
    if (!fx || fx->audioSource.empty() || !fx->keySound) return;
    engine::SceneObject* copy = engine::Instantiate(fx->audioSource, &object());
    engine::AudioSource* source = copy ? copy->GetComponent<engine::AudioSource>() : nullptr;
    if (source) source->PlayOneShot(fx->keySound);
    engine::Destroy(copy, 2.0f);
}

void CanvasManager::ShowBoost(bool active, const GameTask* running, const GameTask& templ,
                              const Ref<engine::Label>& label, const Ref<engine::SceneObject>& activeButton,
                              const Ref<engine::SceneObject>& inactiveButton) {
    if (activeButton) activeButton->SetActive(active);
    if (inactiveButton) inactiveButton->SetActive(!active);
    float left = active ? (running ? running->timeToComplete - running->currentTaskTime : 0) : templ.timeToComplete;
    if (label) label->text = engine::FormatMinutesSeconds(left);
}

void CanvasManager::OnUpdate() {
    if (DoubleCoins* coins = DoubleCoins::Instance())
        ShowBoost(coins->isActive, coins->activeGameTask.get(), coins->templateGameTask, timeLeftDoubleCoinsRv,
                  activeDoubleCoinButton, inactiveDoubleCoinButton);
    if (PowerMode* power = PowerMode::Instance()) {
        ShowBoost(power->isActive, power->activeGameTask.get(), power->templateGameTask, timeLeftPowerModeRv,
                  activePowerButton, inactivePowerButton);
        ZEBGameManager* gm = ZEBGameManager::Instance();
        if (gm && gm->pcBase && gm->pcBase->powerModeFx) gm->pcBase->powerModeFx->SetActive(power->isActive);
    }
}

void CanvasManager::CreateFloatingText(const std::string& text, engine::Transform& location, engine::Color colorText,
                                       engine::Transform* parent, float yOffset) {
    engine::Camera* camera = engine::Camera::main();
    engine::SceneObject* floating =
        camera ? engine::Instantiate(floatingTextPrefab, parent ? &parent->object() : nullptr) : nullptr;
    if (!floating) {
        engine::log::Warning("CreateFloatingText: no main camera or floating-text template");
        return;
    }
    floating->SetActive(true);
    engine::Random& random = engine::GlobalRandom();
    float side = random.Value() <= 0.5f ? random.Range(-30.0f, -20.0f) : random.Range(20.0f, 30.0f);
    engine::Vec3 screen = camera->WorldToScreenPoint(location.position());
    engine::Transform& t = floating->transform();
    t.SetPosition({screen.x + side, screen.y + yOffset, 0});

    if (auto* label = floating->GetComponentInChildren<engine::Label>()) {
        label->color = colorText;
        label->text = text;
        engine::tween::PunchScale(label->transform(), {0.5f, 0.5f, 0}, 0.25f)
            .SetEase(engine::Ease::InOutSine)
            .SetClock(engine::Clock::Unscaled);
    }
    engine::tween::Move(t, t.position() + engine::Vec3{0, 75, 0}, 0.33f).SetClock(engine::Clock::Unscaled);
    engine::tween::PunchScale(t, {0.75f, 0.75f, 0}, 0.25f).SetEase(engine::Ease::InOutSine).SetClock(engine::Clock::Unscaled);
    CanvasGroup* group = floating->GetComponent<CanvasGroup>();
    if (!group) group = floating->AddComponent<CanvasGroup>();
    Ref<engine::SceneObject> ref(floating);
    FadeGroup(*group, 0, 0.33f).SetDelay(0.33f).OnComplete([ref] { engine::Destroy(ref.get(), 0.1f); });
}

void CanvasManager::ShowTopBanner(const std::string& text, float fadeTo) {
    if (topBannerText) topBannerText->text = text;
    if (topBannerCG) FadeGroup(*topBannerCG, fadeTo, 0.5f);
}

void CanvasManager::ShowTopBannerV2(const std::string& text, float delay) {
    engine::tween::DelayedCall(delay, [this, text] {
        if (topBannerText) topBannerText->text = text;
        if (!topBannerCG) return;
        engine::Transform& t = topBannerCG->transform();
        engine::Vec3 size = t.localScale();
        t.SetLocalScale(size * 3);
        engine::tween::Scale(t, size, 1).SetClock(engine::Clock::Unscaled);
        FadeGroup(*topBannerCG, 1, 0.2f);
    }).SetTarget(*this);
}

void CanvasManager::ShowCompleteTopBanner() {
    if (!checkImageTopBanner) return;
    engine::Transform& check = checkImageTopBanner->transform();
    check.SetLocalScale(engine::Vec3::Zero());
    engine::tween::Scale(check, 1, 0.5f).SetClock(engine::Clock::Unscaled);
    engine::tween::DelayedCall(2.5f, [this] {
        if (checkImageTopBanner)
            engine::tween::Scale(checkImageTopBanner->transform(), 0, 0.5f).SetClock(engine::Clock::Unscaled);
        if (topBannerCG) FadeGroup(*topBannerCG, 0, 0.2f);
    }).SetTarget(*this);
}

void CanvasManager::ShowTopPopupWithText(const std::string& topText, const std::string& bottomText, bool isRed,
                                         bool doFadeOut) {
    if (topPopupTopText) topPopupTopText->text = topText;
    if (topPopupBottomText) topPopupBottomText->text = bottomText;
    if (!topPopupCG) return;
    if (auto* background = topPopupCG->GetComponent<engine::Image>()) background->sprite = isRed ? redSprite : blueSprite;
    FadeGroup(*topPopupCG, 1, 0.2f);
    if (doFadeOut) engine::tween::DelayedCall(3, [this] { FadeOutTopPopup(); }).SetTarget(*this);
}

void CanvasManager::FadeOutTopPopup() {
    if (topPopupCG) FadeGroup(*topPopupCG, 0, 0.2f);
}

void CanvasManager::RefreshCurrencyTab() {
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* cash = profile ? profile->GetInventoryAttributeDataByKey("cash") : nullptr;
    if (currencyText && cash) currencyText->text = cash->value;
}
