// The area-completed reward on the officer: announced on its view once per save, claimed for the cash its
// description states, and never announced again after the claim (a restart included).
#include <gtest/gtest.h>

#include "engine/data/key_value_store.h"
#include "engine/data/temp_dir.h"
#include "game/player/player_support.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_items.h"

namespace {

class AreaReward : public playertest::SceneTest {
protected:
    static PlayerItems& Items() { return *Officer()->playerItems; }
    // Compares the active canvas group with the one the HUD finds under this name, so it holds
    // only once the HUD has switched to that view.
    static bool Showing(const char* view) {
        CanvasManager* hud = CanvasManager::Instance();
        return hud->activeCg.get() == hud->View(std::string_view(view));
    }
};

}  // namespace

TEST_F(AreaReward, TheVillagesRewardIsAnnouncedOnceAndItsClaimPaysAndIsKept) {
    TempDir saves;
    // Both worlds of this test get the same save directory, which is what lets the second one find
    // the claim made in the first.
    world = gametest::WorldWithScene("HcGame_LVL1", 15, saves.Path().string());
    const AreaCompletedReward* village = Items().UnclaimedRewardFor(Area::Area1);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(Items().UnclaimedRewardFor(Area::OpenSeaWater), nullptr) << "the sea has no reward";

    Items().ShowClaimRewardWithReward(*village);
    Run(0.4);
    EXPECT_TRUE(Showing(PlayerItems::kRewardView));
    CanvasManager& hud = *CanvasManager::Instance();
    EXPECT_EQ(hud.areaClearedText->text, "Village is safe!");
    // The text shows ten times the owned amount: 300 in the description stands for the 30 units
    // added below.
    EXPECT_NE(hud.rewardDescriptionText->text.find("300"), std::string::npos) << hud.rewardDescriptionText->text;
    EXPECT_TRUE(Officer()->isControllable) << "control is left as it is";

    const int cash = OwnedAmount(CarryableType::Cash);
    ASSERT_TRUE(hud.onClaimButton->Click());
    EXPECT_EQ(OwnedAmount(CarryableType::Cash), cash + 30) << "300 as shown";
    EXPECT_TRUE(engine::Store().HasKey("AREA_REWARD_Area1"));
    EXPECT_EQ(Items().UnclaimedRewardFor(Area::Area1), nullptr);
    Run(0.4);
    EXPECT_TRUE(Showing("GameView"));
    // The result of this click is not asserted; the unchanged cash is the check.
    hud.onClaimButton->Click();  // nothing announced: nothing more paid
    EXPECT_EQ(OwnedAmount(CarryableType::Cash), cash + 30);

    // The old world goes first. The assignment alone would build the new one while the old still
    // existed.
    world.reset();
    world = gametest::WorldWithScene("HcGame_LVL1", 15, saves.Path().string());
    EXPECT_EQ(Items().UnclaimedRewardFor(Area::Area1), nullptr) << "kept across a restart";
    // Nothing claimed this area, so its reward must still be open after the reload.
    EXPECT_NE(Items().UnclaimedRewardFor(Area::Area2), nullptr);
    EXPECT_EQ(log.Errors(), 0);
}
