/*
 * Fills one row of an upgrade shop and carries out its purchases. Init copies the stored level and
 * the catalogue item into the row, then chooses between a cash price, a video offer and the MAX
 * look. A click either takes cash and runs OnItemBuy at once, or starts a video whose callback
 * runs it later. OnItemBuy raises the stored level, runs Init again, applies the stat to the live
 * controller and then informs listeners and the shop. The player attribute holds the real level;
 * adata and ReferenceUpgradeItem are the row's own copies, refreshed by Init.
 */
#include "src/poi/upgrade_item_panel.h"

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/poi/enter_shop_poi.h"
#include "src/save/player_profile.h"
#include "src/services/haptics_manager.h"
#include "src/services/rewarded_video.h"
#include "src/services/services_manager.h"

void UpgradeItemPanel::Reflect(engine::ClassBuilder<UpgradeItemPanel>& c) {
    c.Field("levelText", &UpgradeItemPanel::levelText)
        .Field("levelLabelText", &UpgradeItemPanel::levelLabelText)
        .Field("nameText", &UpgradeItemPanel::nameText)
        .Field("costText", &UpgradeItemPanel::costText)
        .Field("button", &UpgradeItemPanel::button)
        .Field("rvButton", &UpgradeItemPanel::rvButton)
        .Field("itemImage", &UpgradeItemPanel::itemImage)
        .Field("currencyImage", &UpgradeItemPanel::currencyImage)
        .Field("slider", &UpgradeItemPanel::slider)
        .Field("ReferenceUpgradeItem", &UpgradeItemPanel::ReferenceUpgradeItem)
        .Field("adata", &UpgradeItemPanel::adata)
        .Field("rvObjects", &UpgradeItemPanel::rvObjects)
        .Field("nonRvObjects", &UpgradeItemPanel::nonRvObjects)
        .Field("handClickTutImage", &UpgradeItemPanel::handClickTutImage)
        .Field("enterShopPoi", &UpgradeItemPanel::enterShopPoi)
        .Field("ul", &UpgradeItemPanel::ul)
        .Field("reportRv", &UpgradeItemPanel::reportRv)
        .Method("OnButtonClicked", &UpgradeItemPanel::OnButtonClicked)
        .Method("OnItemBuy", &UpgradeItemPanel::OnItemBuy)
        .Method("ApplyUpgradeFromPlayerProfile", &UpgradeItemPanel::ApplyUpgradeFromPlayerProfile)
        .Method("ToggleElements", &UpgradeItemPanel::ToggleElements);
}
ENGINE_REGISTER(UpgradeItemPanel, "UpgradeItemPanel");

namespace {

PlayerControllerBase* LivePlayer() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? scene->pcBase.get() : nullptr;
}

PlayerCarryMultiple* LiveCarrier() {
    PlayerControllerBase* player = LivePlayer();
    return player ? player->playerCarryMultiple.get() : nullptr;
}

/// Display units per carried cash unit, truncated as the counters show it; 1 without a live carrier.
int CashMultiplier() {
    PlayerCarryMultiple* carry = LiveCarrier();
    const CarryingItemsSettings* cash = carry ? carry->Settings(CarryableType::Cash) : nullptr;
    return cash ? static_cast<int>(cash->currencyDisplayMultiplier) : 1;
}

template <class T>
void Show(const engine::Ref<T>& part, bool shown) {
    if (part) part->object().SetActive(shown);
}

void ShowAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown) {
    for (const engine::Ref<engine::SceneObject>& o : objects)
        if (o) o->SetActive(shown);
}

bool IsDamageItem(const std::string& id) { return id == "damage" || id == "shipDamage"; }

}  // namespace

// ---- the row's look

void UpgradeItemPanel::OnCreate() { Show(handClickTutImage, false); }

void UpgradeItemPanel::OnStart() {
    // Both buttons share one handler. Whether cash or a video pays is decided by the isRv flag of
    // the next level, not by which button was pressed.
    if (button) button->ReplaceListeners(this, [this] { OnButtonClicked(); });
    if (rvButton) rvButton->ReplaceListeners(this, [this] { OnButtonClicked(); });
}

// Reads the level from the row's copy in adata, not from the profile, so adata has to be refreshed
// after each change of the stored value. Text that does not parse counts as level 0, with a
// warning.
int UpgradeItemPanel::OwnedLevel() const {
    int level = 0;
    if (!engine::ParseInt(adata.value, level)) {
        engine::log::Warning("Shop row ", object().Path(), ": \"", adata.key, "\" holds \"", adata.value,
                             "\", not a level; reading it as 0");
        return 0;
    }
    return level;
}

void UpgradeItemPanel::Init(const UpgradeItem& si) {
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* owned = profile ? profile->GetAttributesAttributeDataByKey(si.shopItemId) : nullptr;
    // Without a stored attribute the row is left exactly as it was: neither the copies nor the
    // visuals have been touched yet.
    if (!owned) {
        engine::log::Warning(si.shopItemId, " is NULL");
        return;
    }
    // adata must be filled before OwnedLevel is called below, since that reads the level from it.
    adata = *owned;
    ReferenceUpgradeItem = si;
    const int level = OwnedLevel();
    if (nameText) nameText->text = ReferenceUpgradeItem.displayName;
    if (itemImage) itemImage->sprite = ReferenceUpgradeItem.itemImage;
    // This points into the row's own copy of the item, so the isRv change further down stays out
    // of the catalogue entry passed in.
    UpgradeLevel* next = ReferenceUpgradeItem.LevelEntry(level + 1);
    if (!next) {
        // Tells a gap in the ladder from its real end. With level 2 owned and entries 1, 2 and 4,
        // level 3 is missing while 4 lies beyond it, so a warning is logged; with entries 1 and 2
        // only, nothing is. Both cases show MAX.
        for (const UpgradeLevel& entry : ReferenceUpgradeItem.upgradeLevels)
            if (entry.level > level + 1) {
                engine::log::Warning("Shop row ", object().Path(), ": \"", si.shopItemId, "\" has no level ", level + 1,
                                     " in its ladder, so it stops at level ", level);
                break;
            }
        ShowMax();
        return;
    }
    Show(levelLabelText, true);
    // The entry found is the one to buy, so one less is the owned level: owning 2 finds entry 3
    // and shows 2.
    if (levelText) levelText->text = std::to_string(next->level - 1);
    // Prices are in displayed money, so the carried units are converted first. For example, 30
    // units at a multiplier of 5 show as 150, which covers a cost of 120 but not one of 200.
    const int shown = OwnedAmount(CarryableType::Cash) * CashMultiplier();
    const bool affordable = shown >= next->cost;
    engine::log::Info(ReferenceUpgradeItem.displayName, ": costs ", next->cost, ", the player has ", shown,
                      affordable ? " (affordable)" : " (short: offering the video)");
    // Affordability replaces the flag from the catalogue: a level the player can pay for is sold
    // for cash, any other is offered for a video. ToggleElements and OnButtonClicked both read
    // this flag, so it must be set before either runs.
    next->isRv = !affordable;
    if (button) button->interactable = affordable;
    if (costText && affordable) costText->text = std::to_string(next->cost);
    Show(costText, affordable);
    Show(currencyImage, affordable);
    if (profile) profile->AddToAttribute("stat_totalSpend", static_cast<float>(next->cost));
    if (slider) {
        slider->SetMinValue(0);
        slider->SetMaxValue(kSliderSteps);
        slider->SetValue(static_cast<float>(level));
    }
    ToggleElements();
}

void UpgradeItemPanel::ShowMax() {
    Show(costText, false);
    Show(currencyImage, false);
    ShowAll(rvObjects, false);
    ShowAll(nonRvObjects, true);
    // After the decorations: the top level has no button at all, even where one is among them.
    if (button) {
        button->interactable = false;
        button->object().SetActive(false);
    }
    Show(levelLabelText, false);
    if (levelText) levelText->text = "MAX";
    if (slider) {
        // The range is set here too because Init returns before its own slider set-up when there
        // is no next level. The value equals the maximum, so the bar is full.
        slider->SetMinValue(0);
        slider->SetMaxValue(kSliderSteps);
        slider->SetValue(kSliderSteps);
    }
}

// Looks the next level up again instead of taking it as an argument, so it can also be called by
// name. With no next level the row falls back to the non-video look.
void UpgradeItemPanel::ToggleElements() {
    const UpgradeLevel* next = ReferenceUpgradeItem.LevelEntry(OwnedLevel() + 1);
    const bool rv = next && next->isRv;
    ShowAll(rvObjects, rv);
    ShowAll(nonRvObjects, !rv);
}

// ---- buying

bool UpgradeItemPanel::LadderCovers(int owned) const {
    const int entries = static_cast<int>(ReferenceUpgradeItem.upgradeLevels.size());
    if (entries >= owned + 1) return true;
    engine::log::Info(owned + 1, " > ", entries);
    engine::log::Error("OOF");
    return false;
}

void UpgradeItemPanel::OnButtonClicked() {
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->SelectionVibrate();
    const int level = OwnedLevel();
    const UpgradeLevel* next = ReferenceUpgradeItem.LevelEntry(level + 1);
    if (!next) return;
    // The level on offer is kept in ul because a video purchase finishes later, in OnItemBuy,
    // which reports this entry to the listeners and the log.
    ul = *next;
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    if (ul.isRv) {
        if (!services) return;
        services->canShowAd = true;
        reportRv = true;
        // The row may be destroyed while the video plays, so the callback holds a Ref and buys
        // nothing if the row is gone. The level is raised only from this callback, not when the
        // video is requested.
        engine::Ref<UpgradeItemPanel> self(this);
        services->ShowRewardedVideo([self] {
            if (UpgradeItemPanel* row = self.get()) row->OnItemBuy();
        }, "A", "RV_Shop");
        LogRewardedVideoInitiated("Shop");
        return;
    }
    const int multiplier = CashMultiplier();
    PlayerCarryMultiple* carry = LiveCarrier();
    // The cash is counted again at the click, as it may have changed since Init enabled the
    // button.
    if (!carry || OwnedAmount(CarryableType::Cash) * multiplier < ul.cost) return;
    // A ladder that cannot take the purchase takes no cash either.
    if (!LadderCovers(level)) return;
    const engine::Vec2 touch = engine::Input::Current().pointer().position;
    // The cost is turned back into carried units by integer division, which drops the remainder: a
    // cost of 125 at a multiplier of 10 takes 12 units. The zero test prevents a division by zero.
    // The deduction comes before OnItemBuy so that the Init inside it prices the next level
    // against the remaining cash.
    carry->DeductItem(CarryableType::Cash, multiplier != 0 ? ul.cost / multiplier : 0);
    FlyCashIcons(touch);
    PunchPlayer();
    // OnItemBuy runs listeners and sets the shop view up again, so the values for the purchase log
    // are copied beforehand.
    const UpgradeLevel bought = ul;
    const std::string kind = adata.key.find("ship") != std::string::npos ? "ShipUpgrade" : "HumanoidUpgrade";
    OnItemBuy();
    if (services) {
        engine::log::Info("Shop purchase: ", bought.cost, " ", kind);
        services->LogShopSinkUpgrade(bought.cost, kind);
    }
}

// Sends copies of the cash icon from the cash counter to the touched point. If the counter is
// missing, start and target coincide and the icons appear at the touch. The visuals are optional:
// without a carrier, icon prefab or shop canvas the purchase goes on without them.
void UpgradeItemPanel::FlyCashIcons(engine::Vec2 to) {
    PlayerCarryMultiple* carry = LiveCarrier();
    EnterShopPoi* shop = enterShopPoi.get();
    engine::SceneObject* canvas = shop ? shop->shopCanvas.get() : nullptr;
    if (!carry || carry->uiCashGO.empty() || !canvas) return;
    const CarryingItemsSettings* cash = carry->Settings(CarryableType::Cash);
    const engine::Vec3 target{to.x, to.y, 0};
    const engine::Vec3 from = cash && cash->cpUi ? cash->cpUi->transform().position() : target;
    for (int j = 0; j < kFlyingIcons; ++j) {
        engine::SceneObject* icon = engine::Instantiate(carry->uiCashGO, canvas);
        if (!icon) return;
        icon->transform().SetPosition(from);
        engine::Ref<engine::SceneObject> flying(icon);
        engine::tween::Move(icon->transform(), target, kIconFlightTime)
            .SetDelay(static_cast<float>(j) * kIconStagger)
            .SetClock(engine::Clock::Unscaled)
            .OnComplete([flying] { engine::Destroy(flying.get()); });
    }
}

void UpgradeItemPanel::PunchPlayer() {
    PlayerControllerBase* player = LivePlayer();
    if (!player) return;
    // A second purchase can arrive during the first punch. Ending the old tween and resetting the
    // scale stops the new punch from starting at a half-swollen size. This relies on the player's
    // resting scale being one.
    engine::tween::Kill(kPunchTweenId);
    player->transform().SetLocalScale(engine::Vec3::One());
    engine::tween::PunchScale(player->transform(), {0.2f, 0.2f, 0.2f}, kPunchTime, 0, 1).SetId(kPunchTweenId);
}

// Final step of cash and video purchases alike. It takes no payment itself, so callers must have
// settled that before.
void UpgradeItemPanel::OnItemBuy() {
    const int level = OwnedLevel();
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* owned = profile ? profile->GetAttributesAttributeDataByKey(adata.key) : nullptr;
    if (!LadderCovers(level) || !owned) return;
    // The stored attribute is changed first and then copied into adata, so the row and the profile
    // agree before Init and the stat update read the level.
    owned->value = std::to_string(level + 1);
    adata = *owned;
    profile->UpdatePlayerAttributes(*owned, false);
    // Init assigns its argument to ReferenceUpgradeItem, so it is given a separate copy and not
    // the member itself. The listeners get the same copy, with its flags as they were before the
    // row was refreshed.
    const UpgradeItem item = ReferenceUpgradeItem;
    const UpgradeLevel bought = ul;
    const bool paidCash = !reportRv;
    Init(item);
    ApplyUpgradeFromPlayerProfile();
    if (reportRv)
        if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) services->LogShopRvUpgrade(bought.cost, "Shop");
    GameEvents::Get().upgradeBought.Invoke(item, bought, paidCash);
    // The spent cash may have put other items out of reach, so the shop view is set up again,
    // after the level is stored and the listeners have run.
    if (EnterShopPoi* shop = enterShopPoi.get()) shop->InitShopView(shop->shopPoiItems);
}

// ---- applying

void UpgradeItemPanel::ApplyUpgradeFromPlayerProfile() {
    if (ReferenceUpgradeItem.shopItemId.empty()) {
        engine::log::Warning("ReferenceUpgradeItem is null! Probably does not exist in the PlayerProfile attributes");
        return;
    }
    if (adata.value.empty()) {
        engine::log::Warning("stuff is null");
        return;
    }
    const int level = OwnedLevel();
    // Writes the parsed level back to the row and the profile, so text that was read as 0 is also
    // stored as "0".
    adata.value = std::to_string(level);
    if (PlayerProfile* profile = PlayerProfile::Instance())
        if (AttributeData* owned = profile->GetAttributesAttributeDataByKey(adata.key)) owned->value = adata.value;
    PlayerControllerBase* player = LivePlayer();
    if (!player) {
        engine::log::Error("PC BASE IS NULL!!!");
        return;
    }
    int gear = level;
    const UpgradeLevel* entry = ReferenceUpgradeItem.LevelEntry(level);
    // A ladder may lack an entry for the owned level; the one below then supplies both the stat
    // and the gear. Owning 5 with entries up to 4 applies the value and gear of 4. If that is
    // missing too, no stat changes and only the counters refresh.
    if (!entry) {
        gear = level - 1;
        entry = ReferenceUpgradeItem.LevelEntry(gear);
    }
    if (entry) {
        const std::string& id = ReferenceUpgradeItem.shopItemId;
        // Damage is applied as a whole number, so 12.7 becomes 12; the other stats keep their
        // fraction.
        ApplyUpgradeValue(*player, id, gear, IsDamageItem(id) ? std::trunc(entry->value) : entry->value);
    }
    RefreshCurrencyCounters(*player);
}
