#include "src/player/player_damage.h"

#include "src/npc/npc.h"

void PlayerWeapon::Reflect(engine::ClassBuilder<PlayerWeapon>& c) {
    c.Field("weaponType", &PlayerWeapon::weaponType).Field("projectorObject", &PlayerWeapon::projectorObject);
}
ENGINE_REGISTER(PlayerWeapon, "PlayerWeapon");

void PlayerDamage::Reflect(engine::ClassBuilder<PlayerDamage>& c) {
    c.Field("activeWeapon", &PlayerDamage::activeWeapon).Field("damageBonusFromShop", &PlayerDamage::damageBonusFromShop);
}
ENGINE_REGISTER(PlayerDamage, "PlayerDamage");

void InfrontOfPlayerTrigger::Reflect(engine::ClassBuilder<InfrontOfPlayerTrigger>& c) {
    c.Field("npcInTrigger", &InfrontOfPlayerTrigger::npcInTrigger);
}
ENGINE_REGISTER(InfrontOfPlayerTrigger, "InfrontOfPlayerTrigger");
