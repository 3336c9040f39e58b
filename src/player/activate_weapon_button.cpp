/*
 * Connects a HUD button to the weapons of whichever controller is live. Start runs Init, which
 * wires the click to ActivateWeapon and prepares the weapons; after that each frame copies the
 * weapon trigger's charge into the button's image. The controller is looked up afresh on each use,
 * so a change of live controller needs no rewiring here. Init may run more than once, because the
 * controller calls it again when it is ready.
 */
#include "src/player/activate_weapon_button.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/ui/image.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_damage.h"
#include "src/services/services_manager.h"

namespace {

// Null while there is no scene context or no live controller, so callers test the result before
// using it.
PlayerDamage* LiveDamage() {
    const SceneContext* scene = SceneContext::Instance();
    return scene && scene->pcBase ? scene->pcBase->playerDamage.get() : nullptr;
}

// Without a scene context this is false, so the land rules apply.
bool AtSea() {
    const SceneContext* scene = SceneContext::Instance();
    return scene && scene->activeArea == Area::OpenSeaWater;
}

}  // namespace

void ActivateWeaponButton::Reflect(engine::ClassBuilder<ActivateWeaponButton>& c) {
    c.Field("outlineImage", &ActivateWeaponButton::outlineImage)
        .Field("buttonImage", &ActivateWeaponButton::buttonImage)
        .Field("b", &ActivateWeaponButton::b)
        .Field("weaponTypeToActivate", &ActivateWeaponButton::weaponTypeToActivate)
        .Method("Init", &ActivateWeaponButton::Init)
        .Method("ActivateWeapon", &ActivateWeaponButton::ActivateWeapon);
}
ENGINE_REGISTER(ActivateWeaponButton, "ActivateWeaponButton");

void ActivateWeaponButton::OnStart() { Init(); }

void ActivateWeaponButton::Init() {
    // Replacing the listener instead of adding one keeps a repeated Init from running
    // ActivateWeapon several times per click.
    if (b) b->ReplaceListeners(this, [this] { ActivateWeapon(); });
    PlayerDamage* damage = LiveDamage();
    if (!damage) return;  // the controller readies the buttons again once it has started
    if (AtSea()) {
        damage->SetUpWeaponByType(WeaponType::ShipCannon);
        return;
    }
    damage->SetUpWeaponByType(WeaponType::Gun);
    damage->SetUpWeaponByType(WeaponType::Sword);
    // Charging must follow the two selections because it copies the interval they set: a trigger
    // with eachX 0.8 gets elapsed 0.8, a full charge.
    for (const engine::Ref<PlayerWeapon>& weapon : damage->playerWeapons)
        if (weapon && weapon->playerTrigger) weapon->playerTrigger->elapsed = weapon->playerTrigger->eachX;
    // Each button runs Init, but only a sword button highlights itself here.
    if (weaponTypeToActivate == WeaponType::Sword) ActivateWeapon();
}

void ActivateWeaponButton::ActivateWeapon() {
    // The loop also resets this button, so its own outline and larger scale have to be set
    // afterwards.
    for (ActivateWeaponButton* button : engine::FindObjectsOfType<ActivateWeaponButton>(true)) {
        if (button->outlineImage) button->outlineImage->object().SetActive(false);
        button->transform().SetLocalScale({kIdleScale, kIdleScale, kIdleScale});
    }
    if (outlineImage) outlineImage->object().SetActive(true);
    transform().SetLocalScale({kSelectedScale, kSelectedScale, kSelectedScale});
    if (PlayerDamage* damage = LiveDamage()) damage->SetUpWeaponByType(weaponTypeToActivate);

    if (weaponTypeToActivate != WeaponType::Gun) return;
    engine::KeyValueStore& store = engine::Store();
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    const SceneContext* scene = SceneContext::Instance();
    // The key is written only after the event is logged, so a switch made without services or a
    // scene leaves the first report still to come.
    if (store.HasKey(kFirstGunKey) || !services || !scene) return;
    const std::string area = engine::EnumName(scene->activeArea);
    services->LogFirstGunWeaponSwitchEvent(area);
    store.SetString(kFirstGunKey, area);
}

void ActivateWeaponButton::OnUpdate() {
    PlayerDamage* damage = LiveDamage();
    if (!buttonImage || !damage || AtSea()) return;
    const PlayerWeapon* weapon = damage->Weapon(weaponTypeToActivate);
    const InfrontOfPlayerTrigger* trigger = weapon ? weapon->playerTrigger.get() : nullptr;
    if (!trigger) return;
    // An elapsed of 0.5 with eachX 2 fills a quarter of the image; an interval of 0 counts as full
    // and avoids dividing by zero.
    buttonImage->SetFillAmount(trigger->eachX > 0 ? trigger->elapsed / trigger->eachX : 1);
}
