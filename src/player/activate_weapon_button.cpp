#include "src/player/activate_weapon_button.h"

void ActivateWeaponButton::Reflect(engine::ClassBuilder<ActivateWeaponButton>& c) {
    c.Field("b", &ActivateWeaponButton::b);
}
ENGINE_REGISTER(ActivateWeaponButton, "ActivateWeaponButton");
