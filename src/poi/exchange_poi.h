// ExchangePoi: the jail. While the officer stands inside (the ship cannot use it), the badges the player owns
// are handed in one at a time, one each eachXExchange seconds (at most one per physics step), each for one cash
// unit with the cash-in sound; every exchange is announced (GameEvents::badgeExchanged). Entering with badges
// puts a counting bubble over the officer, on the game view; it counts this visit's exchanges and removes itself
// after its own lifetime (a DestroyAfter on its template); a new one is made only when none is left. Leaving
// ends the visit: the count goes back to 0.
//
// The jail runs only when its main task template has the type Exchange; it starts no task, takes no deposits
// and does not look at its lock or cooldown. When the officer carries no badges at an exchange tick it gives
// the tutorial its two hints (by the tutorial's registered names: nothing happens while a scene has none).
#pragma once

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "src/poi/poi_base.h"

/// The jail's counting bubble.
class BadgeToJailExchangePanel : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<BadgeToJailExchangePanel>& c);

    engine::Ref<engine::Label> amountText;
};

class ExchangePoi : public PoiBase {
public:
    static constexpr float kBubbleHeight = 7.5f;  ///< units above the officer, as seen on screen

    static void Reflect(engine::ClassBuilder<ExchangePoi>& c);

    engine::TemplateRef badgeToJailBubble;  ///< a BadgeToJailExchangePanel
    engine::Ref<BadgeToJailExchangePanel> instanceOfBadge;
    bool isInTrigger = false;  ///< the officer stands inside
    int exchangesMadeCount = 0;  ///< this visit's
    engine::Ref<engine::Image> iconImage;  ///< the jail's hint icon; transparent at start, on leaving, after the hint
    float eachXExchange = 0.1f;  ///< s between two exchanges, > 0
    float elapsedExchange = 0;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    /// The end of the officer's hand-ins: the tutorial's hint in the second area (the argument is not used).
    void FlyOff(int amountToAdd);

private:
    /// The officer on `other`; null for the ship and anything else.
    static PlayerControllerBase* OfficerOn(const engine::Collider& other);
    void Exchange(PlayerControllerBase& officer);
    void ShowBubble(PlayerControllerBase& officer);
    /// In the first area, while its tutorial runs and has not sent the player to the shop yet, it does.
    void SendToShopHint();
    void HideIcons();
};
