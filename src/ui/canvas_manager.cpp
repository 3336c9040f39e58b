/*
 * Connects the HUD's buttons to game actions and keeps the boost timers, boost buttons and cash
 * label in step with the game. OnCreate subscribes to game events, OnStart lets the base Hud start
 * and then runs Initialize to bind the buttons, and OnUpdate polls the two boosts. Some targets
 * are called directly through their instance, others by class and method name, so renaming one of
 * those methods also means changing the string here.
 */
#include "src/ui/canvas_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/time/time.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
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
#include "src/ui/ui_tweens.h"
#include "src/ui/xp_canvas.h"

using engine::CanvasGroup;
using engine::Ref;

void CanvasManager::Reflect(engine::ClassBuilder<CanvasManager>& c) {
    c.Base<Hud>()
        .Field("debugViewBtn", &CanvasManager::debugViewBtn)
        .Field("openMapButton", &CanvasManager::openMapButton)
        .Field("rvButton", &CanvasManager::rvButton)
        .Field("backToGameViewButton", &CanvasManager::backToGameViewButton)
        .Field("openQuestsBtn", &CanvasManager::openQuestsBtn)
        .Field("weaponButtons", &CanvasManager::weaponButtons)
        .Field("claimKeyButton", &CanvasManager::claimKeyButton)
        .Field("onDieHomePortButton", &CanvasManager::onDieHomePortButton)
        .Field("onDieReviveRvButton", &CanvasManager::onDieReviveRvButton)
        .Field("backButtonShopView", &CanvasManager::backButtonShopView)
        .Field("backButtonDebugView", &CanvasManager::backButtonDebugView)
        .Field("onClaimButton", &CanvasManager::onClaimButton)
        .Field("doubleCoinsRv", &CanvasManager::doubleCoinsRv)
        .Field("powerModeRv", &CanvasManager::powerModeRv)
        .Field("openCallAlliesView", &CanvasManager::openCallAlliesView)
        .Field("exitCallAlliesView", &CanvasManager::exitCallAlliesView)
        .Field("rvCallMeleeAlly", &CanvasManager::rvCallMeleeAlly)
        .Field("rvCallRangedAlly", &CanvasManager::rvCallRangedAlly)
        .Field("openSettingsViewBtn", &CanvasManager::openSettingsViewBtn)
        .Field("backButtonSettingsView", &CanvasManager::backButtonSettingsView)
        .Method("Initialize", &CanvasManager::Initialize)
        .Method("RefreshCurrencyTab", &CanvasManager::RefreshCurrencyTab);
}
ENGINE_REGISTER(CanvasManager, "CanvasManager");

CanvasManager* CanvasManager::Instance() {
    static Ref<CanvasManager> cache;
    return engine::FindInstance(cache);
}

void CanvasManager::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.controllerReady.Subscribe(this, [this](PlayerControllerBase&) { ReadyWeaponButtons(); });
    // The quest and rewarded-video buttons are hidden while the shop view is up and come back when
    // it closes.
    events.shopViewShown.Subscribe(this, [this](bool shown) {
        for (const Ref<engine::Button>& button : {openQuestsBtn, rvButton})
            if (button) button->object().SetActive(!shown);
    });
}

void CanvasManager::OnStart() {
    Hud::OnStart();
    Initialize();
}

// Does nothing until the scene has a player. isFingerUp is cleared only when control is taken
// away; giving control back leaves it as it is.
void CanvasManager::ApplyPlayerControl(bool controllable) {
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (!player) return;
    player->isControllable = controllable;
    if (!controllable) player->isFingerUp = false;
}

// The mission group belongs to another manager, so it is faded here to follow the view: up to 1
// when the game view is shown, down to 0 for another view such as "SettingsView".
void CanvasManager::OnViewSwitch(CanvasGroup& shown) {
    if (MissionManager* missions = MissionManager::Instance(); missions && missions->missionCanvasGroup)
        FadeGroup(*missions->missionCanvasGroup, &shown == View(kGameView) ? 1.0f : 0.0f, kViewFadeTime);
}

// Runs once the player controller reports ready. Init is called on the first button present only,
// and empty entries are skipped before that is decided: with an empty slot, A and B, A gets Init
// and both become interactable.
void CanvasManager::ReadyWeaponButtons() {
    bool first = true;
    for (const Ref<ActivateWeaponButton>& button : weaponButtons) {
        if (!button) continue;
        if (first) CallIfRegistered(*button, "Init");
        first = false;
        if (button->b) button->b->interactable = true;
    }
}

// Replaces this object's listeners instead of adding one, so a repeated Initialize, which can also
// be called by name, does not make a click act twice. A button missing from the scene is skipped.
void CanvasManager::Bind(const Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->ReplaceListeners(this, std::move(action));
}

void CanvasManager::Initialize() {
    if (engine::SceneObject* parent = engine::FindObject("CurrencyUiParent"))
        currencyCg = parent->AddComponent<CanvasGroup>();

    auto gameView = [this] { EnableViewCanvasGroup(View(kGameView), false, false, nullptr); };
    // Logs the request before making it, then spawns the ally from the reward callback. The
    // callback keeps only the spawn pointer, so pass string literals, which outlive it.
    auto callAlly = [](const char* type, const char* spawn, const char* identifier, const char* placement) {
        LogRewardedVideoInitiated(type);
        RequestRewardedVideo([spawn] { CallOnInstance("NPCManager", spawn); }, identifier, placement);
    };

    Bind(onDieHomePortButton, [] {
        if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->LoadSceneCleanly("HcGame_Port");
    });
    Bind(onDieReviveRvButton, [] {
        // The game manager is looked up when the reward arrives, not when the button is bound, so
        // no pointer is held in between.
        RequestRewardedVideo([] {
            if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->ResurrectPlayer();
        }, "A", "RV_ResurrectPlayer");
    });
    auto resumeGame = [this] { ResumeGame(); };
    Bind(exitCallAlliesView, resumeGame);
    Bind(openCallAlliesView, [this] { PauseIn(View(kCallAlliesView)); });
    Bind(backButtonSettingsView, resumeGame);
    Bind(openSettingsViewBtn, [this] { PauseIn(View("SettingsView")); });
    // The ally button is hidden in OpenSeaWater and Port. The area is read only while Initialize
    // runs, so a later change of area does not bring the button back by itself.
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
    // gameView is a local of Initialize, so it is captured by copy; a reference would dangle by
    // the time the button is clicked. The click returns to the game view, fades the XP canvas in,
    // opens the gate and plays the sound.
    Bind(claimKeyButton, [=, this] {
        gameView();
        if (XPCanvas* xp = XPCanvas::Instance(); xp && xp->cg) FadeGroup(*xp->cg, 1, 0.2f);
        CallOnInstance("GateUnlock", "OpenGate");
        PlayKeySound();
    });
    // Opening the map and leaving it share this one call, so the game manager has to tell from its
    // own state which way to go.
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
        // The debug panel is found by class name, so this file needs no header for it, and a build
        // or scene without one gives an empty list and a warning. If several exist, the first is
        // used, and its CanvasGroup must sit on the same object.
        const engine::ClassInfo* debug = engine::Registry::Find("DebugMode");
        std::vector<engine::Component*> panels =
            debug ? engine::World::Current().graph().FindComponents(*debug, true) : std::vector<engine::Component*>{};
        CanvasGroup* view = panels.empty() ? nullptr : panels.front()->GetComponent<CanvasGroup>();
        if (view)
            EnableViewCanvasGroup(view, true, true, nullptr);
        else
            engine::log::Warning("No debug panel view in this scene");
    });
    // Hidden only after it is bound, so showing the button again is enough to make it work.
    if (debugViewBtn) debugViewBtn->object().SetActive(false);
    // Back to the game running: F1 may have opened the panel over a view that had paused it.
    Bind(backButtonDebugView, resumeGame);
    Bind(onClaimButton, [=] {
        gameView();
        CallOnInstance("PlayerItems", "OnClaimReward");
    });
    Bind(openQuestsBtn, [] { CallOnInstance("MissionManager", "ShowQuestWindow"); });
}

// Plays through a temporary copy of the FX source, leaving the original's playback alone. The copy
// is destroyed after 2 s, so a longer key sound would be cut off.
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
    // A running boost shows what is left: 300 s to complete with 45 s elapsed gives 255 s. An
    // active boost without a task shows 0, and an inactive one shows the template's full duration
    // as an offer.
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
        // Set on each update from isActive, so the effect also goes off when the boost ends, with
        // no separate stop call.
        if (gm && gm->pcBase && gm->pcBase->powerModeFx) gm->pcBase->powerModeFx->SetActive(power->isActive);
    }
}

// OnUpdate does not call this, so the label keeps its old amount until someone asks for a refresh.
// The stored text is copied unscaled, and a missing profile or cash entry leaves the label
// unchanged.
void CanvasManager::RefreshCurrencyTab() {
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* cash = profile ? profile->GetInventoryAttributeDataByKey(InventoryKey(CarryableType::Cash)) : nullptr;
    if (currencyText && cash) currencyText->text = cash->value;
}
