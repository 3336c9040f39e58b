// CanvasManager: the screen-space interface of a game scene. It owns the ordered list of full-screen views
// (exactly one shown at a time, cross-faded on unscaled time so views switch while the game is paused), the
// HUD elements other parts reach through it (currency panel, weapon buttons, joystick, boost timers, top
// banner and pop-up), floating damage numbers, and the HUD buttons' click handlers.
//
// Views are addressed by index (0 game view, 2 notice board, 3 event failed, 9 key, 10 death, 11 call allies)
// or by object name ("MapView", "RewardForAreaCompletedView"); every game scene holds the same list of at
// least 12. Buttons whose targets other parts of the game provide are bound by class and method name: until
// those exist a click logs what is missing and does nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/input/joystick.h"
#include "engine/math/vec.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

class ActivateWeaponButton;
struct GameTask;

class CanvasManager : public engine::Component {
public:
    static constexpr int kGameView = 0;
    static constexpr int kBountyBoardView = 2;
    static constexpr int kEventFailedView = 3;
    static constexpr int kKeyView = 9;
    static constexpr int kDeathView = 10;
    static constexpr int kCallAlliesView = 11;
    static constexpr float kViewFadeTime = 0.3f;  ///< s, unscaled

    static void Reflect(engine::ClassBuilder<CanvasManager>& c);
    static CanvasManager* Instance();

    std::vector<engine::Ref<engine::CanvasGroup>> allViewsCG;
    engine::Ref<engine::CanvasGroup> activeCg;  ///< the view shown last
    engine::Ref<engine::CanvasGroup> wholeCanvasCG;
    engine::Ref<engine::Label> unlockNextAreaToPlayText;
    engine::Ref<engine::CanvasGroup> currencyCg;  ///< made at start on "CurrencyUiParent"
    engine::Ref<engine::Label> currencyText;
    engine::Ref<engine::CanvasGroup> circleKnobCanvasGroup;
    engine::Ref<engine::Joystick> joyStick;
    engine::Ref<engine::Button> debugViewBtn;
    engine::Ref<engine::Button> openMapButton;
    engine::Ref<engine::Button> openLevelUpUiButton;
    engine::Ref<engine::Button> rvButton;
    engine::Ref<engine::SceneObject> notificationLevelUpButton;
    engine::Ref<engine::Button> backToGameViewButton;
    engine::Ref<engine::Button> openQuestsBtn;
    std::vector<engine::Ref<ActivateWeaponButton>> weaponButtons;
    engine::Ref<engine::Button> claimKeyButton;
    engine::Ref<engine::Button> onDieHomePortButton;
    engine::Ref<engine::Button> onDieReviveRvButton;
    engine::Ref<engine::Button> backButtonShopView;
    engine::Ref<engine::Button> backButtonDebugView;
    engine::Ref<engine::CanvasGroup> topPopupCG;
    engine::Ref<engine::Label> topPopupTopText;
    engine::Ref<engine::Label> topPopupBottomText;
    std::string redSprite;   ///< pop-up background for failures
    std::string blueSprite;  ///< pop-up background for successes
    engine::Ref<engine::CanvasGroup> tutorialSwerveHandCG;
    engine::Ref<engine::Image> checkImageTopBanner;
    engine::Ref<engine::Label> topBannerText;
    engine::Ref<engine::CanvasGroup> topBannerCG;
    engine::Ref<engine::Label> areaClearedText;
    engine::Ref<engine::Label> rewardDescriptionText;
    engine::Ref<engine::Image> centerImage;
    engine::Ref<engine::Button> onClaimButton;
    engine::TemplateRef floatingTextPrefab;
    engine::Ref<engine::Button> doubleCoinsRv;
    engine::Ref<engine::Label> timeLeftDoubleCoinsRv;
    engine::Ref<engine::SceneObject> inactiveDoubleCoinButton;
    engine::Ref<engine::SceneObject> activeDoubleCoinButton;
    engine::Ref<engine::Button> powerModeRv;
    engine::Ref<engine::Label> timeLeftPowerModeRv;
    engine::Ref<engine::SceneObject> inactivePowerButton;
    engine::Ref<engine::SceneObject> activePowerButton;
    engine::Ref<engine::Button> openCallAlliesView;
    engine::Ref<engine::Button> exitCallAlliesView;
    engine::Ref<engine::Button> rvCallMeleeAlly;
    engine::Ref<engine::Button> rvCallRangedAlly;
    engine::TemplateRef flyingItemPrefab;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec2 uiOffset;
    // The settings view (SettingsView, named "SettingsView" in the view list): opened from the game view, it
    // pauses the game like the call-allies view.
    engine::Ref<engine::Button> openSettingsViewBtn;
    engine::Ref<engine::Button> backButtonSettingsView;

    void OnStart() override;
    void OnUpdate() override;

    /// The view at `index` of allViewsCG, or the one whose object has that name; null (logged) when missing.
    engine::CanvasGroup* View(int index) const;
    engine::CanvasGroup* View(std::string_view name) const;

    void EnableViewCanvasGroup(engine::CanvasGroup* cgToShow, bool setPlayerToControllable, bool setPlayerTo,
                               engine::CanvasGroup* cgToOmit);
    /// Shows `view` with the game waiting (time scale 0), as the settings and call-allies views do.
    void PauseIn(engine::CanvasGroup* view);
    /// Back to the game view with the game's own time scale.
    void ResumeGame();
    void Initialize();
    void CreateFloatingText(const std::string& text, engine::Transform& location, engine::Color colorText,
                            engine::Transform* parent, float yOffset);
    void ShowTopBanner(const std::string& text, float fadeTo);
    void ShowTopBannerV2(const std::string& text, float delay);
    void ShowCompleteTopBanner();
    void ShowTopPopupWithText(const std::string& topText, const std::string& bottomText, bool isRed, bool doFadeOut);
    void FadeOutTopPopup();
    void RefreshCurrencyTab();
    /// Called after every inventory save; the counters refresh themselves.
    void RefreshUI() {}

private:
    void Bind(const engine::Ref<engine::Button>& button, std::function<void()> action);
    void ShowBoost(bool active, const GameTask* running, const GameTask& templ, const engine::Ref<engine::Label>& label,
                   const engine::Ref<engine::SceneObject>& activeButton,
                   const engine::Ref<engine::SceneObject>& inactiveButton);
    void PlayKeySound();
};
