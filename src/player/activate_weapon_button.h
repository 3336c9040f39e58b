// ActivateWeaponButton as the game manager reaches it on death: its button, made non-interactive. Weapon
// selection and the recharge fill come with player combat.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"

class ActivateWeaponButton : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ActivateWeaponButton>& c);

    engine::Ref<engine::Button> b;
};
