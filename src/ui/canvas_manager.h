// CanvasManager: the game scene's Hud (hud.h: views, floating numbers, banners, the HUD's elements) and what
// the HUD's buttons do. It binds the buttons when it first becomes active; buttons whose targets other parts of
// the game provide are bound by class and method name, and until those exist a click logs what is missing and
// does nothing else. Every frame it shows the boosts' remaining time. When a controller is ready it readies the
// weapon buttons; a view switch that takes control reaches the live controller, and the mission bar shows with
// the game view only. The quests and rewarded-video buttons step aside while the shop view is open.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "src/ui/hud.h"

class ActivateWeaponButton;
struct GameTask;

class CanvasManager : public Hud {
public:
    static void Reflect(engine::ClassBuilder<CanvasManager>& c);
    static CanvasManager* Instance();

    engine::Ref<engine::Button> debugViewBtn;
    engine::Ref<engine::Button> openMapButton;
    engine::Ref<engine::Button> rvButton;
    engine::Ref<engine::Button> backToGameViewButton;
    engine::Ref<engine::Button> openQuestsBtn;
    std::vector<engine::Ref<ActivateWeaponButton>> weaponButtons;
    engine::Ref<engine::Button> claimKeyButton;
    engine::Ref<engine::Button> onDieHomePortButton;
    engine::Ref<engine::Button> onDieReviveRvButton;
    engine::Ref<engine::Button> backButtonShopView;
    engine::Ref<engine::Button> backButtonDebugView;
    engine::Ref<engine::Button> onClaimButton;
    engine::Ref<engine::Button> doubleCoinsRv;
    engine::Ref<engine::Button> powerModeRv;
    engine::Ref<engine::Button> openCallAlliesView;
    engine::Ref<engine::Button> exitCallAlliesView;
    engine::Ref<engine::Button> rvCallMeleeAlly;
    engine::Ref<engine::Button> rvCallRangedAlly;
    // The settings view (SettingsView, named "SettingsView" in the view list): opened from the game view, it
    // pauses the game like the call-allies view.
    engine::Ref<engine::Button> openSettingsViewBtn;
    engine::Ref<engine::Button> backButtonSettingsView;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void Initialize();
    void RefreshCurrencyTab();

protected:
    void ApplyPlayerControl(bool controllable) override;
    void OnViewSwitch(engine::CanvasGroup& shown) override;

private:
    void Bind(const engine::Ref<engine::Button>& button, std::function<void()> action);
    /// The first weapon button initialised (it selects the weapons), every one clickable.
    void ReadyWeaponButtons();
    void ShowBoost(bool active, const GameTask* running, const GameTask& templ, const engine::Ref<engine::Label>& label,
                   const engine::Ref<engine::SceneObject>& activeButton,
                   const engine::Ref<engine::SceneObject>& inactiveButton);
    void PlayKeySound();
};
