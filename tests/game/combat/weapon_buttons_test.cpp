// The HUD's weapon buttons: what the controller's start-up leaves selected on land and at sea, a click that
// switches to the gun (outline, size, the first-switch report stored once per save) and the recharge fill.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/combat/combat_support.h"
#include "game/services/services_support.h"
#include "src/player/activate_weapon_button.h"
#include "src/ui/canvas_manager.h"

namespace {

// The tests look at one weapon switch from several sides: the active weapon, the controller's
// front trigger, the weapon's own parts and its button on the canvas. Shown and Hidden each need
// three parts to agree, so they are not opposites: a half-switched weapon fails both. Buttons are
// found by their place in the canvas list, weapons by their type. On land button 0 is the sword
// and button 1 the gun; at sea button 0 is the cannon.
class WeaponButtons : public combattest::CombatTest {
protected:
    static ActivateWeaponButton& Button(size_t i) { return *CanvasManager::Instance()->weaponButtons.at(i); }
    static bool Shown(const PlayerWeapon& w) {
        return w.playerTrigger->collider->enabled() && w.weaponMesh->activeSelf() && w.projectorObject->activeSelf();
    }
    static bool Hidden(const PlayerWeapon& w) {
        return !w.playerTrigger->collider->enabled() && !w.weaponMesh->activeSelf() && !w.projectorObject->activeSelf();
    }
};

}  // namespace

TEST_F(WeaponButtons, OnLandTheSwordStartsSelectedWithBothTriggersChargedAndAClickSwitchesToTheGunReportedOnce) {
    world = gametest::MakeWorld();
    // The services object is made before the scene loads, so its journal already exists while the
    // scene starts up.
    auto* services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
    world->scenes().LoadScene("HcGame_LVL1");
    gametest::Step(*world, 15);

    PlayerWeapon& sword = *Damage().Weapon(WeaponType::Sword);
    PlayerWeapon& gun = *Damage().Weapon(WeaponType::Gun);
    EXPECT_EQ(Damage().activeWeapon.get(), &sword);
    EXPECT_EQ(Player()->frontTrigger.get(), sword.playerTrigger.get());
    EXPECT_TRUE(Shown(sword));
    EXPECT_TRUE(Hidden(gun));
    // The elapsed value counts up to the interval in eachX, so equal values mean a full charge.
    for (PlayerWeapon* w : {&sword, &gun}) {
        EXPECT_GT(w->playerTrigger->eachX, 0) << "each trigger has its weapon's interval";
        EXPECT_FLOAT_EQ(w->playerTrigger->elapsed, w->playerTrigger->eachX) << "ready at once";
    }
    EXPECT_TRUE(Button(0).outlineImage->object().activeSelf());
    EXPECT_FALSE(Button(1).outlineImage->object().activeSelf());
    EXPECT_FLOAT_EQ(Button(0).transform().localScale().x, ActivateWeaponButton::kSelectedScale);
    EXPECT_FLOAT_EQ(Button(1).transform().localScale().x, ActivateWeaponButton::kIdleScale);

    // The second pass clicks the gun while it is already selected: everything must look the same,
    // but no second report may appear.
    for (int click = 0; click < 2; ++click) {
        // A fresh mark for each pass keeps the first click's report out of the second count.
        const uint64_t mark = services->journal().Mark();
        ASSERT_TRUE(Button(1).b->Click());
        EXPECT_EQ(Damage().activeWeapon.get(), &gun);
        EXPECT_EQ(Player()->frontTrigger.get(), gun.playerTrigger.get());
        EXPECT_TRUE(Shown(gun));
        EXPECT_TRUE(Hidden(sword));
        EXPECT_TRUE(Button(1).outlineImage->object().activeSelf());
        EXPECT_FALSE(Button(0).outlineImage->object().activeSelf());
        EXPECT_EQ(engine::Store().GetString(ActivateWeaponButton::kFirstGunKey), "Area1");
        int reports = 0;
        for (const std::string& e : servicestest::Describe(services->journal().Since(mark)))
            reports += e.find("GunWeaponSwitch:Area1") != std::string::npos;
        EXPECT_EQ(reports, click == 0 ? 1 : 0) << "click " << click;
    }

    // A frame still has to run for the buttons to redraw, but with time stopped it adds nothing to
    // the charges. Otherwise the exact 0.25 below would drift by a frame's worth.
    engine::Time::SetTimeScale(0);  // the charges hold still
    // A quarter of the interval divided by the interval gives a fill of 0.25, whatever interval
    // the gun has.
    gun.playerTrigger->elapsed = gun.playerTrigger->eachX / 4;
    sword.playerTrigger->elapsed = 0;
    gametest::Step(*world);
    EXPECT_FLOAT_EQ(Button(1).buttonImage->fillAmount(), 0.25f) << "the charge over the interval";
    EXPECT_FLOAT_EQ(Button(0).buttonImage->fillAmount(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(WeaponButtons, AtSeaTheCannonIsTheOnlyWeaponAndItsButtonShowsNoRecharge) {
    Open("HcGame_OpenSea");
    PlayerWeapon& cannon = *Damage().Weapon(WeaponType::ShipCannon);
    EXPECT_EQ(Damage().activeWeapon.get(), &cannon);
    EXPECT_EQ(Player()->frontTrigger.get(), cannon.playerTrigger.get());
    EXPECT_TRUE(Shown(cannon));
    // An empty charge is set against a full image on purpose. A button that followed the charge
    // would pull the fill down in the next frame, so a fill still at 1 shows that it is left
    // alone.
    Trigger().elapsed = 0;
    Button(0).buttonImage->SetFillAmount(1);
    gametest::Step(*world);
    EXPECT_FLOAT_EQ(Button(0).buttonImage->fillAmount(), 1) << "the fill is not driven at sea";
    EXPECT_EQ(log.Errors(), 0);
}
