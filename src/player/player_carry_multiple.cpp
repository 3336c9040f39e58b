/*
 * Changes currency amounts in the player's profile and shows them on HUD counters. The profile
 * holds the real amount: AddItem and DeductItem go through AddToInventory, which returns the new
 * total, and CountToOwned then runs the label towards it, while limits are checked against
 * OwnedAmount. InitUi creates the counters and stores each in its settings record; a currency
 * without a counter still changes in the inventory, only unseen. The free functions here also
 * serve the single-currency carrier and the pickups.
 */
#include "src/player/player_carry_multiple.h"

#include "engine/world/api.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_item.h"
#include "src/save/player_profile.h"
#include "src/ui/hud.h"

void CarryingItemsSettings::Reflect(engine::RecordBuilder<CarryingItemsSettings>& r) {
    r.Field("carryableType", &CarryingItemsSettings::carryableType)
        .Field("maxCarryCount", &CarryingItemsSettings::maxCarryCount)
        .Field("cpUi", &CarryingItemsSettings::cpUi)
        .Field("currencySprite", &CarryingItemsSettings::currencySprite)
        .Field("currencySign", &CarryingItemsSettings::currencySign)
        .Field("showMaxCarryLimitOnUi", &CarryingItemsSettings::showMaxCarryLimitOnUi)
        .Field("currencyDisplayMultiplier", &CarryingItemsSettings::currencyDisplayMultiplier)
        .Field("onPickupPS", &CarryingItemsSettings::onPickupPS)
        .Field("onDeductPS", &CarryingItemsSettings::onDeductPS);
}

void PlayerCarryMultiple::Reflect(engine::ClassBuilder<PlayerCarryMultiple>& c) {
    c.Field("items", &PlayerCarryMultiple::items)
        .Field("itemsOffset", &PlayerCarryMultiple::itemsOffset)
        .Field("carryingSettings", &PlayerCarryMultiple::carryingSettings)
        .Field("currencyPanelPrefab", &PlayerCarryMultiple::currencyPanelPrefab)
        .Field("stackablePrefab1", &PlayerCarryMultiple::stackablePrefab1)
        .Field("stackablePrefab2", &PlayerCarryMultiple::stackablePrefab2)
        .Field("uiCashGO", &PlayerCarryMultiple::uiCashGO)
        .Field("parentableTransform", &PlayerCarryMultiple::parentableTransform)
        .Field("cashStart", &PlayerCarryMultiple::cashStart)
        .Field("cashSpeed", &PlayerCarryMultiple::cashSpeed)
        .Method("InitUi", &PlayerCarryMultiple::InitUi)
        .Method("UpdateCarryableAmount", &PlayerCarryMultiple::UpdateCarryableAmount)
        .Method("AddItem", &PlayerCarryMultiple::AddItem)
        .Method("AddCash", &PlayerCarryMultiple::AddCash)
        .Method("AddBadge", &PlayerCarryMultiple::AddBadge)
        .Method("DeductItem", &PlayerCarryMultiple::DeductItem)
        .Method("CanCarryMoreOfThatType", &PlayerCarryMultiple::CanCarryMoreOfThatType)
        .Method("SaveToInventory", &PlayerCarryMultiple::SaveToInventory)
        .Method("RigidbodifyAllStacks", &PlayerCarryMultiple::RigidbodifyAllStacks)
        .Method("PositionItems", &PlayerCarryMultiple::PositionItems);
}
ENGINE_REGISTER(PlayerCarryMultiple, "PlayerCarryMultiple");

namespace {

// Amounts are stored as text. One that cannot be read counts as 0, and the next AddToInventory on
// that key replaces it with a number.
int ParseAmount(const AttributeData& entry) {
    int amount = 0;
    if (!engine::ParseInt(entry.value, amount))
        engine::log::Warning("Inventory \"", entry.key, "\" holds \"", entry.value, "\", not a whole number; read as 0");
    return amount;
}

// The counter tween moves the label's text as an integer, so it only ever holds plain integers.
engine::TweenHandle CountTo(engine::Label& label, int target) {
    // The label's text is the tween's only state: a new count starts from the number shown, even
    // halfway through an earlier one. Both lambdas go through the Ref, so a destroyed label is not
    // touched.
    engine::Ref<engine::Label> ref(label);
    return engine::tween::To(
               [ref] {
                   int shown = 0;
                   if (engine::Label* l = ref.get()) engine::ParseInt(l->text, shown);
                   return shown;
               },
               [ref](int v) {
                   if (engine::Label* l = ref.get()) l->text = std::to_string(v);
               },
               target, PlayerCarryMultiple::kCounterTweenTime)
        .SetTarget(label);
}

}  // namespace

int AddToInventory(std::string_view saveKey, int addAmount) {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile) {
        engine::log::Warning("No player profile: \"", saveKey, "\" does not change by ", addAmount);
        return 0;
    }
    AttributeData* entry = profile->GetInventoryAttributeDataByKey(saveKey);
    // Declared outside the branch because `entry` may point to it until the end of the function.
    AttributeData added{std::string(saveKey), "0", std::nullopt};
    if (!entry) {
        engine::log::Warning("The inventory had no \"", saveKey, "\"; it starts from 0");
        entry = &added;
    }
    int amount = ParseAmount(*entry) + addAmount;
    entry->value = std::to_string(amount);
    // For a key the inventory did not have, this is the step that hands the record to the profile.
    // The HUD refresh follows it, so that it reads the new amount.
    profile->UpdatePlayerInventory(*entry, false);
    if (Hud* hud = Hud::Instance()) hud->RefreshUI();
    return amount;
}

// A missing profile or key counts as 0 without a warning, unlike in AddToInventory; only
// unreadable text is logged.
int OwnedAmount(CarryableType type) {
    PlayerProfile* profile = PlayerProfile::Instance();
    AttributeData* entry = profile ? profile->GetInventoryAttributeDataByKey(InventoryKey(type)) : nullptr;
    return entry ? ParseAmount(*entry) : 0;
}

void PlayParticles(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, bool detach,
                   const engine::Vec3* at) {
    for (const engine::Ref<engine::ParticleSystem>& ps : systems) {
        if (!ps) continue;
        // Unparented before it is positioned, so the effect stays at the given point when the
        // carrier moves on.
        if (detach) ps->transform().SetParent(nullptr);
        if (at) ps->transform().SetPosition(*at);
        ps->Play();
    }
}

// The first record of a type wins; a duplicate is never reached. The pointer leads into
// carryingSettings and holds only as long as that vector is not resized.
CarryingItemsSettings* PlayerCarryMultiple::Settings(CarryableType ct) {
    for (CarryingItemsSettings& s : carryingSettings)
        if (s.carryableType == ct) return &s;
    return nullptr;
}

void PlayerCarryMultiple::InitUi() {
    engine::log::Info("InitUi: building ", carryingSettings.size(), " currency counters");
    engine::SceneObject* parent = engine::FindObject("CurrencyUiParent");
    if (!parent) {
        engine::log::Warning("InitUi: no object named \"CurrencyUiParent\"; the currencies have no counters");
        return;
    }
    // Clears the counters of an earlier call, so that running InitUi again rebuilds them instead
    // of adding a second set.
    for (engine::SceneObject* child : parent->children()) engine::Destroy(child);
    // The HUD has no layout group: each counter goes one row below the one before.
    float row = 0;
    for (CarryingItemsSettings& s : carryingSettings) {
        engine::SceneObject* counter = engine::Instantiate(currencyPanelPrefab, parent);
        s.cpUi = counter ? counter->GetComponent<CurrencyPanelUi>() : nullptr;
        // A counter without the panel component is removed again and takes up no row; the loop
        // goes on with the next currency.
        if (!s.cpUi) {
            engine::log::Error("InitUi: the counter template \"", currencyPanelPrefab.name, "\" has no CurrencyPanelUi");
            if (counter) engine::Destroy(counter);
            continue;
        }
        counter->SetName(engine::EnumName(s.carryableType) + "Counter");  // tells the rows apart for automation
        if (s.cpUi->image) s.cpUi->image->sprite = s.currencySprite;
        if (auto* rect = counter->GetComponent<engine::RectTransform>()) {
            // `row` sums the heights placed so far: panels 60 high are lowered by 0, 60 and 120.
            rect->SetAnchoredPosition(rect->anchoredPosition() - engine::Vec2{0, row});
            row += rect->sizeDelta().y;
        }
    }
    // Comes last because it needs the cpUi references set in the loop.
    UpdateCarryableAmount();
}

// Reads every amount afresh from the profile, so the counters also catch up with changes made by
// other means than AddItem and DeductItem.
void PlayerCarryMultiple::UpdateCarryableAmount() {
    for (CarryingItemsSettings& s : carryingSettings) CountToOwned(s, OwnedAmount(s.carryableType));
}

void PlayerCarryMultiple::CountToOwned(CarryingItemsSettings& s, int owned) {
    engine::Label* label = s.cpUi ? s.cpUi->amountText.get() : nullptr;
    if (!label) return;
    // Owning 12 with a multiplier of 10 shows 120. The cast covers the multiplier alone, so the
    // target is a whole multiple of the amount owned.
    int target = owned * static_cast<int>(s.currencyDisplayMultiplier);
    int shown = 0;
    // The tween takes its starting value from this text, so it must be a plain integer. Any other
    // text is replaced by the target at once, without counting.
    if (!engine::ParseInt(label->text, shown)) {
        engine::log::Error("Currency counter \"", label->text, "\" is not a plain integer; it is set to ", target);
        label->text = std::to_string(target);
        return;
    }
    // The handle and the id are shared by the currencies: cashTween refers to the counter started
    // last, whichever currency that was.
    cashTween = CountTo(*label, target).SetId(kCounterTweenId);
}

void PlayerCarryMultiple::AddItem(CarryableType ct, int amount) {
    // Skulls go up by 1 per call whatever `amount` says; other kinds go up by `amount`.
    const int owned = AddToInventory(InventoryKey(ct), ct == CarryableType::Skulls ? 1 : amount);
    // The earned statistic counts ten per stored unit of cash: an amount of 5 adds 50.
    if (ct == CarryableType::Cash)
        if (PlayerProfile* profile = PlayerProfile::Instance())
            profile->AddToAttribute("stat_totalEarned", static_cast<float>(amount) * 10);
    engine::Vec3 here = transform().position();
    // Without a settings record the inventory has still changed; only the particles and the
    // counter are left out.
    if (CarryingItemsSettings* s = Settings(ct)) {
        PlayParticles(s->onPickupPS, false, &here);
        CountToOwned(*s, owned);
    }
}

// Here `amount` counts for skulls too, and stat_totalEarned is left alone, so spending does not
// lower it. The caller has to check the balance first, since the sum is not held at 0: 3 less 5
// gives -2.
void PlayerCarryMultiple::DeductItem(CarryableType itemTypeToDeduct, int amount) {
    const int owned = AddToInventory(InventoryKey(itemTypeToDeduct), -amount);
    if (itemTypeToDeduct == CarryableType::Cash)
        if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->spendCashSound, kSpendSoundLifetime);
    if (CarryingItemsSettings* s = Settings(itemTypeToDeduct)) {
        PlayParticles(s->onDeductPS, true, nullptr);
        CountToOwned(*s, owned);
    }
}

// Compares only what is stored now: 9 of 10 passes, 10 of 10 does not, and the size of the coming
// addition plays no part. A type without a record is refused, so a pickup of that type goes back
// to uncollected.
bool PlayerCarryMultiple::CanCarryMoreOfThatType(CarryableType ct) {
    CarryingItemsSettings* s = Settings(ct);
    if (!s) {
        engine::log::Warning("PlayerCarryMultiple: no carrying setting for ", engine::EnumName(ct), "; none is carried");
        return false;
    }
    return OwnedAmount(ct) < s->maxCarryCount;
}

void PlayerCarryMultiple::RigidbodifyAllStacks() {
    for (const engine::Ref<PlayerCarryItem>& entry : items) {
        if (!entry) continue;
        // The entry leaves the carrier even when it has no visible item; body and collider go on
        // the item alone.
        entry->transform().SetParent(nullptr);
        engine::SceneObject* item = entry->item.get();
        if (!item) continue;
        auto* body = item->AddComponent<engine::Rigidbody>();
        // Drag on movement and spin lets the dropped items come to rest. Unlike the stacks of
        // PlayerCarry they get no push, only gravity.
        body->drag = 1;
        body->angularDrag = 1;
        body->isKinematic = false;
        body->useGravity = true;
        item->AddComponent<engine::BoxCollider>();
    }
}
