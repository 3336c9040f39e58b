/*
 * Switches between the full-screen views and plays the short animations shown over them.
 * EnableViewCanvasGroup records the new view in activeCg, takes input away from the listed views,
 * starts their fade-out and brings the new one in by a delayed call. PauseIn and ResumeGame wrap
 * that switch and then set the time scale, so the scale and move tweens here run on the unscaled
 * clock to keep playing during a pause.
 */
#include "src/ui/hud.h"

#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/world/api.h"
#include "src/game/scene_context.h"
#include "src/ui/ui_tweens.h"

using engine::CanvasGroup;
using engine::Ref;

void Hud::Reflect(engine::ClassBuilder<Hud>& c) {
    c.Field("allViewsCG", &Hud::allViewsCG)
        .Field("activeCg", &Hud::activeCg)
        .Field("wholeCanvasCG", &Hud::wholeCanvasCG)
        .Field("unlockNextAreaToPlayText", &Hud::unlockNextAreaToPlayText)
        .Field("currencyCg", &Hud::currencyCg)
        .Field("currencyText", &Hud::currencyText)
        .Field("circleKnobCanvasGroup", &Hud::circleKnobCanvasGroup)
        .Field("joyStick", &Hud::joyStick)
        .Field("openLevelUpUiButton", &Hud::openLevelUpUiButton)
        .Field("notificationLevelUpButton", &Hud::notificationLevelUpButton)
        .Field("topPopupCG", &Hud::topPopupCG)
        .Field("topPopupTopText", &Hud::topPopupTopText)
        .Field("topPopupBottomText", &Hud::topPopupBottomText)
        .Field("redSprite", &Hud::redSprite)
        .Field("blueSprite", &Hud::blueSprite)
        .Field("tutorialSwerveHandCG", &Hud::tutorialSwerveHandCG)
        .Field("checkImageTopBanner", &Hud::checkImageTopBanner)
        .Field("topBannerText", &Hud::topBannerText)
        .Field("topBannerCG", &Hud::topBannerCG)
        .Field("areaClearedText", &Hud::areaClearedText)
        .Field("rewardDescriptionText", &Hud::rewardDescriptionText)
        .Field("centerImage", &Hud::centerImage)
        .Field("floatingTextPrefab", &Hud::floatingTextPrefab)
        .Field("timeLeftDoubleCoinsRv", &Hud::timeLeftDoubleCoinsRv)
        .Field("inactiveDoubleCoinButton", &Hud::inactiveDoubleCoinButton)
        .Field("activeDoubleCoinButton", &Hud::activeDoubleCoinButton)
        .Field("timeLeftPowerModeRv", &Hud::timeLeftPowerModeRv)
        .Field("inactivePowerButton", &Hud::inactivePowerButton)
        .Field("activePowerButton", &Hud::activePowerButton)
        .Field("flyingItemPrefab", &Hud::flyingItemPrefab)
        .Field("rectTransform", &Hud::rectTransform)
        .Field("uiOffset", &Hud::uiOffset)
        .Method("ShowCompleteTopBanner", &Hud::ShowCompleteTopBanner)
        .Method("ShowTopBanner", &Hud::ShowTopBanner)
        .Method("ShowTopBannerV2", &Hud::ShowTopBannerV2)
        .Method("ShowTopPopupWithText", &Hud::ShowTopPopupWithText)
        .Method("FadeOutTopPopup", &Hud::FadeOutTopPopup)
        .Method("RefreshUI", &Hud::RefreshUI);
}
ENGINE_REGISTER(Hud, "Hud");

Hud* Hud::Instance() {
    static Ref<Hud> cache;
    return engine::FindInstance(cache);
}

CanvasGroup* Hud::View(int index) const {
    // An index out of range and an empty slot end the same way, as null with a logged error. With
    // 12 views, 11 is the last valid index; 12 and -1 both give null.
    CanvasGroup* view = index >= 0 && index < static_cast<int>(allViewsCG.size()) ? allViewsCG[index].get() : nullptr;
    if (!view) engine::log::Error("CanvasManager: no view at index ", index);
    return view;
}

CanvasGroup* Hud::View(std::string_view name) const {
    for (const Ref<CanvasGroup>& view : allViewsCG)
        if (view && view->object().name() == name) return view.get();
    engine::log::Error("CanvasManager: no view named \"", name, "\"");
    return nullptr;
}

void Hud::OnStart() {
    for (const Ref<CanvasGroup>& view : allViewsCG) {
        if (!view) continue;
        // Alpha is set directly, without a fade, so the views start out hidden. The switch below
        // also clears blocksRaycasts and fades the game view in; its `true` is ignored, because
        // the `false` before it leaves player control alone.
        view->SetAlpha(0);
        view->interactable = false;
    }
    EnableViewCanvasGroup(View(kGameView), false, true, nullptr);
    if (topBannerCG) topBannerCG->SetAlpha(0);
}

void Hud::EnableViewCanvasGroup(CanvasGroup* cgToShow, bool setPlayerToControllable, bool setPlayerTo,
                                CanvasGroup* cgToOmit) {
    if (!cgToShow) return;
    engine::log::Info("Switch to view: ", cgToShow->object().name());
    // A request for the active view ends before the control change, the fades and the hook, so
    // repeating it neither restarts the animation nor touches the player.
    if (cgToShow == activeCg.get()) {
        engine::log::Warning("View ", cgToShow->object().name(), " is already shown");
        return;
    }
    // Set before the two hooks run, so their overrides already see the new view while the old one
    // is still visible.
    activeCg = cgToShow;

    if (setPlayerToControllable) ApplyPlayerControl(setPlayerTo);
    // The incoming view is in this loop too and takes no input until the delayed call turns it on.
    // `cgToOmit` keeps its alpha but loses its input like the rest.
    for (const Ref<CanvasGroup>& view : allViewsCG) {
        if (!view) continue;
        view->interactable = false;
        view->blocksRaycasts = false;
        if (view.get() != cgToOmit) FadeGroup(*view, 0, kViewFadeTime);
    }
    OnViewSwitch(*cgToShow);

    // With a fade time of 0.3 s the new view starts to appear after 0.15 s and is full at about
    // 0.45 s. The captured Ref is read again when the timer fires, since the view may be gone by
    // then.
    Ref<CanvasGroup> shown(cgToShow);
    engine::tween::DelayedCall(kViewFadeTime / 2, [shown] {
        if (CanvasGroup* view = shown.get()) {
            FadeGroup(*view, 1, kViewFadeTime);
            view->interactable = true;
            view->blocksRaycasts = true;
        }
    }).SetTarget(*this);
}

void Hud::CreateFloatingText(const std::string& text, engine::Transform& location, engine::Color colorText,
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
    // The text lands 20 to 30 units left or right of the target, never straight over it. A target
    // at screen (400, 300) with side -25 and yOffset 50 starts at (375, 350) and rises to y 425.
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
    // The template need not carry a CanvasGroup; one is added because the fade needs it. The fade
    // waits out the 0.33 s rise and takes another 0.33 s, and the object goes 0.1 s later, roughly
    // 0.76 s after it appeared.
    CanvasGroup* group = floating->GetComponent<CanvasGroup>();
    if (!group) group = floating->AddComponent<CanvasGroup>();
    Ref<engine::SceneObject> ref(floating);
    FadeGroup(*group, 0, 0.33f).SetDelay(0.33f).OnComplete([ref] { engine::Destroy(ref.get(), 0.1f); });
}

void Hud::ShowDamageNumber(float damage, engine::Transform& at, engine::Color color, float yOffset) {
    // Reads the front slot directly instead of calling View(0), so an empty list gives an
    // unparented number without a logged error.
    CanvasGroup* firstView = allViewsCG.empty() ? nullptr : allViewsCG.front().get();
    CreateFloatingText("-" + engine::FormatNumber(damage, 1), at, color, firstView ? &firstView->transform() : nullptr,
                       yOffset);
}

void Hud::ShowTopBanner(const std::string& text, float fadeTo) {
    // The text changes at once whatever `fadeTo` is: 1 brings the banner in, 0 hides it. Nothing
    // here hides it again later.
    if (topBannerText) topBannerText->text = text;
    if (topBannerCG) FadeGroup(*topBannerCG, fadeTo, 0.5f);
}

void Hud::ShowTopBannerV2(const std::string& text, float delay) {
    // The text is captured by value because the caller's string may not outlive the delay. The old
    // text stays up until the delay ends.
    engine::tween::DelayedCall(delay, [this, text] {
        if (topBannerText) topBannerText->text = text;
        if (!topBannerCG) return;
        engine::Transform& t = topBannerCG->transform();
        // The scale found here is the one the banner settles at: from 1 it jumps to 3 and shrinks
        // back to 1 within a second.
        engine::Vec3 size = t.localScale();
        t.SetLocalScale(size * 3);
        engine::tween::Scale(t, size, 1).SetClock(engine::Clock::Unscaled);
        FadeGroup(*topBannerCG, 1, 0.2f);
    }).SetTarget(*this);
}

void Hud::ShowCompleteTopBanner() {
    // Without a check image the whole call does nothing, the banner's later fade-out included.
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

void Hud::ShowTopPopupWithText(const std::string& topText, const std::string& bottomText, bool isRed,
                               bool doFadeOut) {
    if (topPopupTopText) topPopupTopText->text = topText;
    if (topPopupBottomText) topPopupBottomText->text = bottomText;
    if (!topPopupCG) return;
    if (auto* background = topPopupCG->GetComponent<engine::Image>()) background->sprite = isRed ? redSprite : blueSprite;
    FadeGroup(*topPopupCG, 1, 0.2f);
    // With `doFadeOut` false the pop-up stays until someone calls FadeOutTopPopup.
    if (doFadeOut) engine::tween::DelayedCall(3, [this] { FadeOutTopPopup(); }).SetTarget(*this);
}

void Hud::FadeOutTopPopup() {
    if (topPopupCG) FadeGroup(*topPopupCG, 0, 0.2f);
}

void Hud::PauseIn(engine::CanvasGroup* view) {
    if (!view) return;  // no view to wait under: the game goes on
    EnableViewCanvasGroup(view, false, false, nullptr);
    engine::Time::SetTimeScale(0);
}

void Hud::ResumeGame() {
    // Player control is left as it was, and the time scale is restored even if the game view is
    // missing, so the game cannot stay frozen for lack of a view.
    EnableViewCanvasGroup(View(kGameView), false, false, nullptr);
    const SceneContext* scene = SceneContext::Instance();
    engine::Time::SetTimeScale(scene ? scene->globalTimescale : 1.0f);
}
