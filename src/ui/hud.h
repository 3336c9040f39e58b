// Hud: the screen-space interface of a game scene as the game's parts show things with it. It owns the ordered
// list of full-screen views (exactly one shown at a time, cross-faded on unscaled time so views switch while
// the game is paused), the HUD's elements (currency panel, joystick, boost timers, top banner and pop-up) and
// the floating numbers. The scene's CanvasManager is its Hud and adds what the HUD's buttons do; the parts
// below it reach the HUD through Hud::Instance() (docs/architecture.md).
//
// Views are addressed by index (0 game view, 2 notice board, 3 event failed, 9 key, 10 death, 11 call allies)
// or by object name ("MapView", "RewardForAreaCompletedView"); every game scene holds the same list of at
// least 12. A view switch may take control from the live controller or give it back, and fades the mission
// bar with the game view: both are the CanvasManager's to do (ApplyPlayerControl, OnViewSwitch).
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

class Hud : public engine::Component {
public:
    static constexpr int kGameView = 0;
    static constexpr int kBountyBoardView = 2;
    static constexpr int kEventFailedView = 3;
    static constexpr int kKeyView = 9;
    static constexpr int kDeathView = 10;
    static constexpr int kCallAlliesView = 11;
    static constexpr float kViewFadeTime = 0.3f;  ///< s, unscaled

    static void Reflect(engine::ClassBuilder<Hud>& c);
    static Hud* Instance();

    std::vector<engine::Ref<engine::CanvasGroup>> allViewsCG;
    engine::Ref<engine::CanvasGroup> activeCg;  ///< the view shown last
    engine::Ref<engine::CanvasGroup> wholeCanvasCG;
    engine::Ref<engine::Label> unlockNextAreaToPlayText;
    engine::Ref<engine::CanvasGroup> currencyCg;  ///< made at start on "CurrencyUiParent"
    engine::Ref<engine::Label> currencyText;
    engine::Ref<engine::CanvasGroup> circleKnobCanvasGroup;
    engine::Ref<engine::Joystick> joyStick;
    engine::Ref<engine::Button> openLevelUpUiButton;  ///< shown while a level-up reward waits
    engine::Ref<engine::SceneObject> notificationLevelUpButton;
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
    engine::TemplateRef floatingTextPrefab;
    engine::Ref<engine::Label> timeLeftDoubleCoinsRv;
    engine::Ref<engine::SceneObject> inactiveDoubleCoinButton;
    engine::Ref<engine::SceneObject> activeDoubleCoinButton;
    engine::Ref<engine::Label> timeLeftPowerModeRv;
    engine::Ref<engine::SceneObject> inactivePowerButton;
    engine::Ref<engine::SceneObject> activePowerButton;
    engine::TemplateRef flyingItemPrefab;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec2 uiOffset;

    /// Every view hidden and unclickable, then the game view shown; the top banner hidden.
    void OnStart() override;

    /// The view at `index` of allViewsCG, or the one whose object has that name; null (logged) when missing.
    engine::CanvasGroup* View(int index) const;
    engine::CanvasGroup* View(std::string_view name) const;

    void EnableViewCanvasGroup(engine::CanvasGroup* cgToShow, bool setPlayerToControllable, bool setPlayerTo,
                               engine::CanvasGroup* cgToOmit);
    /// Shows `view` with the game waiting (time scale 0), as the settings and call-allies views do.
    void PauseIn(engine::CanvasGroup* view);
    /// Back to the game view with the scene's normal time scale.
    void ResumeGame();
    void CreateFloatingText(const std::string& text, engine::Transform& location, engine::Color colorText,
                            engine::Transform* parent, float yOffset);
    /// A hit's "-<damage>" (one decimal) in `color` over `at`, `yOffset` above it, on the first view.
    void ShowDamageNumber(float damage, engine::Transform& at, engine::Color color, float yOffset);
    void ShowTopBanner(const std::string& text, float fadeTo);
    void ShowTopBannerV2(const std::string& text, float delay);
    void ShowCompleteTopBanner();
    void ShowTopPopupWithText(const std::string& topText, const std::string& bottomText, bool isRed, bool doFadeOut);
    void FadeOutTopPopup();
    /// Called after every inventory save; the counters refresh themselves.
    void RefreshUI() {}

protected:
    /// A view switch that sets the live controller's control: `controllable`, and a lifted finger when not.
    virtual void ApplyPlayerControl(bool) {}
    /// The views' fades have started toward `shown`.
    virtual void OnViewSwitch(engine::CanvasGroup&) {}
};
