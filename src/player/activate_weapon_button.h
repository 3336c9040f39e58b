// ActivateWeaponButton: a HUD button that selects one of the live controller's weapons. The selected
// button shows its outline and stands larger (the scene's other weapon buttons stand back); every button's image fills with its weapon's recharge.
// Init readies the weapons: at sea the cannon only; on land both weapons are selected once each (so both
// triggers carry their intervals), all triggers are charged, and the sword ends up selected. The first
// switch to the gun in a save is reported once to analytics with the area's name.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "src/game/shared_types.h"

namespace engine {
class Image;
}

class ActivateWeaponButton : public engine::Component {
public:
    static constexpr const char* kFirstGunKey = "WeaponSwitchFirstTimeGun";
    static constexpr float kSelectedScale = 0.8f;
    static constexpr float kIdleScale = 0.6f;

    static void Reflect(engine::ClassBuilder<ActivateWeaponButton>& c);

    engine::Ref<engine::Image> outlineImage;  ///< frame shown on the selected button
    engine::Ref<engine::Image> buttonImage;   ///< its fill shows the recharge
    engine::Ref<engine::Button> b;
    WeaponType weaponTypeToActivate = WeaponType::Sword;

    void OnStart() override;
    void OnUpdate() override;

    void Init();
    /// The click: this button selected, its weapon on.
    void ActivateWeapon();
};
