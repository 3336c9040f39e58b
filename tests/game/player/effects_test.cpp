/*
 * Checks two effects of the live controllers: the walking dust, which must hang under the officer
 * once the land scene has started, and the blast that OnDeathFx leaves above the ship.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "game/player/player_support.h"

namespace {

class PlayerEffects : public playertest::SceneTest {};

}  // namespace

TEST_F(PlayerEffects, TheOfficerRaisesWalkingDustAndTheShipExplodesWhenItDies) {
    Open("HcGame_LVL1");
    ASSERT_TRUE(Officer()->onWalkDustInstance) << "made at start from the registry";
    EXPECT_EQ(Officer()->onWalkDustInstance->parent(), &Officer()->object());

    world.reset();
    Open("HcGame_OpenSea");
    ASSERT_NE(Ship(), nullptr);
    engine::Vec3 at = Ship()->transform().position();
    Ship()->OnDeathFx();
    engine::SceneObject* blast = engine::FindObject("ShipDeath");
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(blast->transform().position().y, at.y + 2, 1e-4) << "two units above the ship";
    EXPECT_NEAR(blast->transform().position().x, at.x, 1e-4);
    EXPECT_NEAR(blast->transform().localScale().x, 13, 1e-5);
    // Without a parent the blast does not depend on the ship's object staying alive.
    EXPECT_EQ(blast->parent(), nullptr);
}
