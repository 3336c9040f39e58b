/*
 * Turns carried Skulls into Cash while the human player stays in the trigger. Entering marks the
 * visit and may put up the bubble; each physics step spent inside feeds a timer, and a full
 * interval either makes one exchange or, with no Skulls left, tries the two tutorial hints.
 * Leaving hides the icons, tries the first hint again and clears the count. The timer and the
 * visit's count are shared by these trigger callbacks, and the tutorial is read and written
 * through its registered names.
 */
#include "src/poi/exchange_poi.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/named_calls.h"
#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/ui/hud.h"

void BadgeToJailExchangePanel::Reflect(engine::ClassBuilder<BadgeToJailExchangePanel>& c) {
    c.Field("amountText", &BadgeToJailExchangePanel::amountText);
}
ENGINE_REGISTER(BadgeToJailExchangePanel, "BadgeToJailExchangePanel");

void ExchangePoi::Reflect(engine::ClassBuilder<ExchangePoi>& c) {
    c.Base<PoiBase>()
        .Field("badgeToJailBubble", &ExchangePoi::badgeToJailBubble)
        .Field("instanceOfBadge", &ExchangePoi::instanceOfBadge)
        .Field("isInTrigger", &ExchangePoi::isInTrigger)
        .Field("exchangesMadeCount", &ExchangePoi::exchangesMadeCount)
        .Field("iconImage", &ExchangePoi::iconImage)
        .Field("eachXExchange", &ExchangePoi::eachXExchange)
        .Field("elapsedExchange", &ExchangePoi::elapsedExchange)
        .Method("FlyOff", &ExchangePoi::FlyOff);
}
ENGINE_REGISTER(ExchangePoi, "ExchangePoi");

namespace {

// The tutorial, reached by its registered names.
constexpr const char* kTutorial = "TutorialManager";

// A tutorial that is not registered, or lacks the field, reads as false here. Callers that must
// tell "absent" from "false" have to look the field up themselves, as FlyOff does.
bool TutorialFlag(const char* field) {
    std::optional<engine::Value> v = FieldOfInstanceIfRegistered(kTutorial, field);
    return v && v->AsBool();
}

void MakeTransparent(engine::Image* image) {
    if (image) image->color.a = 0;
}

}  // namespace

PlayerControllerBase* ExchangePoi::OfficerOn(const engine::Collider& other) {
    PlayerControllerBase* player = PlayerOn(other);
    return player && player->pcType == PlayerControllerType::Human ? player : nullptr;
}

// Clears the alpha of the jail's icon and of the officer's own icon; both objects stay active and
// keep their colour, so setting the alpha again is enough to show them.
void ExchangePoi::HideIcons() {
    MakeTransparent(iconImage.get());
    const SceneContext* scene = SceneContext::Instance();
    if (PlayerController* officer = scene ? scene->pc.get() : nullptr) MakeTransparent(officer->iconImage.get());
}

void ExchangePoi::OnStart() {
    PoiBase::OnStart();
    MakeTransparent(iconImage.get());
}

void ExchangePoi::OnTriggerEnter(engine::Collider& other) {
    PoiBase::OnTriggerEnter(other);
    PlayerControllerBase* officer = OfficerOn(other);
    if (!officer) return;
    isInTrigger = true;
    if (!instanceOfBadge && OwnedAmount(CarryableType::Skulls) >= 1) ShowBubble(*officer);
}

void ExchangePoi::ShowBubble(PlayerControllerBase& officer) {
    Hud* hud = Hud::Instance();
    engine::CanvasGroup* gameView = hud ? hud->View(Hud::kGameView) : nullptr;
    engine::Camera* camera = engine::Camera::main();
    // Without a game view or camera instanceOfBadge stays empty, so the next entry tries again.
    if (!gameView || !camera) return;
    engine::SceneObject* bubble = engine::Instantiate(badgeToJailBubble, &gameView->object());
    if (!bubble) return;
    // The screen point is taken once, at creation, so the bubble does not follow the officer as he
    // walks.
    engine::Vec3 screen = camera->WorldToScreenPoint(officer.transform().position() + engine::Vec3{0, kBubbleHeight, 0});
    bubble->transform().SetPosition({screen.x, screen.y, 0});
    instanceOfBadge = bubble->GetComponent<BadgeToJailExchangePanel>();
}

void ExchangePoi::OnTriggerExit(engine::Collider& other) {
    PoiBase::OnTriggerExit(other);
    if (!OfficerOn(other)) return;
    isInTrigger = false;
    HideIcons();
    // The count is handed over before it is cleared; the next visit starts from 0.
    FlyOff(exchangesMadeCount);
    exchangesMadeCount = 0;
}

void ExchangePoi::OnTriggerStay(engine::Collider& other) {
    if (templateGameTaskForPoi.type != GameTaskType::Exchange) return;
    PlayerControllerBase* officer = OfficerOn(other);
    if (!officer) return;
    elapsedExchange += engine::Time::DeltaTime();
    if (elapsedExchange < eachXExchange) return;
    // Keeps the remainder, so the rhythm does not drift: with an interval of 0.1 s, 0.25 s elapsed
    // gives one exchange and leaves 0.05. An interval of 0 skips fmod, which would yield NaN, and
    // exchanges on each step.
    elapsedExchange = eachXExchange > 0 ? std::fmod(elapsedExchange, eachXExchange) : 0;
    if (OwnedAmount(CarryableType::Skulls) >= 1) {
        Exchange(*officer);
    } else {
        FlyOff(exchangesMadeCount);
        SendToShopHint();
    }
}

void ExchangePoi::Exchange(PlayerControllerBase& officer) {
    // Counted before the label is written, so the first exchange shows 1.
    ++exchangesMadeCount;
    if (PlayerCarryMultiple* carry = officer.playerCarryMultiple.get()) {
        carry->DeductItem(CarryableType::Skulls, 1);
        carry->AddItem(CarryableType::Cash, 1);
    }
    if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->cashInSound, 1);
    if (BadgeToJailExchangePanel* bubble = instanceOfBadge.get(); bubble && bubble->amountText)
        bubble->amountText->text = std::to_string(exchangesMadeCount);
    GameEvents::Get().badgeExchanged.Invoke();
}

void ExchangePoi::FlyOff(int) {
    if (SceneContext::CurrentArea() != Area::Area2) return;
    // TutorialFlag would report a missing tutorial as false, the same as a hint still due, so the
    // field's presence is checked first.
    if (!FieldOfInstanceIfRegistered(kTutorial, "needsToReduceCR")) return;
    if (TutorialFlag("needsToReduceCR")) return;
    // Set before the call: this method runs at each empty interval and on leaving, and the flag
    // keeps the hint from being given again.
    SetFieldOfInstanceIfRegistered(kTutorial, "needsToReduceCR", engine::Value(true));
    CallOnInstanceIfRegistered(kTutorial, "AfterBringingRewardToJail");
}

void ExchangePoi::SendToShopHint() {
    if (SceneContext::CurrentArea() != Area::Area1 || !TutorialFlag("isTutorial")) return;
    std::optional<engine::Value> step = FieldOfInstanceIfRegistered(kTutorial, "activeTutorialStep");
    // An unreadable step counts as no hint due, as does the step after the shop upgrade was
    // bought.
    if (!step || step->AsInt() == static_cast<int>(TutorialStep::AfterBoughtUpgradeInShop)) return;
    if (TutorialFlag("nowHeHasToGoToShopNotifShownOnce")) return;
    CallOnInstanceIfRegistered(kTutorial, "HeHasToGoToShop");
    HideIcons();
    SetFieldOfInstanceIfRegistered(kTutorial, "nowHeHasToGoToShopNotifShownOnce", engine::Value(true));
}
