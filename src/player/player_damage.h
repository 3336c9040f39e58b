// Player combat as the game manager reaches it on death: the active weapon's aiming marker and the front
// trigger's list of NPCs, and the damage upgrade's bonus the shop catalogue writes. Attacks and damage come
// with player combat.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/shared_types.h"

class NPC;

class PlayerWeapon : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerWeapon>& c);

    WeaponType weaponType = WeaponType::Sword;
    engine::Ref<engine::SceneObject> projectorObject;  ///< ground marker shown while the weapon is active
};

class PlayerDamage : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerDamage>& c);

    engine::Ref<PlayerWeapon> activeWeapon;
    float damageBonusFromShop = 0;  ///< multiplier from the damage upgrade ("damage", "shipDamage")
};

class InfrontOfPlayerTrigger : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<InfrontOfPlayerTrigger>& c);

    std::vector<engine::Ref<NPC>> npcInTrigger;
};
