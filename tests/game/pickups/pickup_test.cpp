// Pickups on the first island: contact, the 0.3 s credit, the counter, the flight and removal, the carrying
// limit, drops scattered by the effects registry (activation time, scale at sea) and the glow.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/fx_manager.h"
#include "src/player/pickup_base.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/services/haptics_manager.h"

using engine::Ref;
using engine::Vec3;
using gametest::At;
using gametest::Step;

namespace {

class Pickups : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is shared beyond a single test, so haptics left by an earlier one would
        // otherwise show up in the comparisons.
        HapticsManager::Recorder().played.clear();
        world = gametest::WorldWithScene("HcGame_LVL1");
        officer = ZEBGameManager::Instance()->pc.get();
        // A fatal failure here ends SetUp before the null officer is used on the next line, and
        // the test body is then not run.
        ASSERT_NE(officer, nullptr);
        carrier = officer->playerCarryMultiple.get();
        Step(*world, 16);  // the controller's counters have counted to the saved amount
    }
    void Stand(Vec3 p) { officer->transform().SetPosition(p); }
    std::string Cash() { return PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value; }
    // The counter shows ten times the saved count: one cash item in the profile reads as "10"
    // here.
    std::string Counter() { return carrier->carryingSettings[0].cpUi->amountText->text; }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    PlayerController* officer = nullptr;
    PlayerCarryMultiple* carrier = nullptr;
};

}  // namespace

TEST_F(Pickups, WalkingOverOneCreditsIt03sLaterThenItFliesIntoThePlayerAndGoes) {
    // The pickup and its glow are held by references that turn false on destruction, because the
    // test goes on checking both after they should be gone.
    Ref<PickupBase> cash(At<PickupBase>("/Loot/Cash1"));
    Ref<engine::SceneObject> glow = cash->fxInstance;
    ASSERT_TRUE(glow) << "a cash pickup glows";
    EXPECT_EQ(glow->transform().parent(), &cash->transform());
    // Marks the current end of the audio log, so that sounds played before the contact are left
    // out of the count.
    uint64_t sounds = world->audio().log().Mark();

    // Standing 0.8 units to the side is near enough for contact but leaves a distance for the
    // pickup to fly.
    Stand(cash->transform().position() + Vec3{0.8f, 0, 0});
    Step(*world, 1);
    EXPECT_TRUE(cash->isPickedUp) << "contact registers at once";
    Step(*world, 8);  // 0.27 s after contact
    EXPECT_EQ(Cash(), "0");
    Step(*world, 2);
    EXPECT_EQ(Cash(), "1") << "credited 0.3 s after contact";
    EXPECT_EQ(cash->transform().parent(), nullptr) << "it leaves its parent";
    EXPECT_EQ(cash->pickedUpByTransform.get(), &officer->transform());
    ASSERT_EQ(world->audio().log().Since(sounds).size(), 1u);
    EXPECT_EQ(world->audio().log().Since(sounds)[0].clip, "sfx_pickup");

    // Half a second of frames after the credit covers the counter's run, the flight and the
    // shrinking of the glow.
    Step(*world, 15);
    EXPECT_EQ(Counter(), "10") << "the counter reaches the new amount x 10 after 0.5 s";
    EXPECT_FALSE(glow) << "the glow shrank away";
    EXPECT_EQ(HapticsManager::Recorder().played, std::vector<HapticPreset>{HapticPreset::LightImpact});
    // Hidden and destroyed are separate stages: the object must still exist here, or the next line
    // could not ask whether it is active.
    ASSERT_TRUE(cash);
    EXPECT_FALSE(cash->object().activeSelf()) << "within reach it hides";
    // One frame more than a full second, counted from a moment when the pickup was already hidden.
    Step(*world, 31);
    EXPECT_FALSE(cash) << "and is destroyed 1 s later";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Pickups, AtTheCarryingLimitAPickupStaysAndIsCollectedAfterSpending) {
    // The saved amount equals the limit set on the next line, so there is no room for even one
    // more item.
    PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value = "5";
    carrier->carryingSettings[0].maxCarryCount = 5;
    PickupBase* cash = At<PickupBase>("/Loot/Cash2");
    Vec3 spot = cash->transform().position();
    // Two passes show that a refused contact changes nothing on the pickup: it stays in place,
    // keeps its parent and can be touched again.
    for (int pass = 0; pass < 2; ++pass) {  // back and forth over it
        Stand(spot);
        Step(*world, 12);
        EXPECT_FALSE(cash->isPickedUp) << "pass " << pass;
        EXPECT_EQ(Cash(), "5");
        EXPECT_EQ(cash->transform().parent(), &engine::FindObject("Loot")->transform());
        EXPECT_NEAR(Vec3::Distance(cash->transform().position(), spot), 0, 1e-4f) << "it lies on";
        Stand(spot + Vec3{6, 0, 0});
        Step(*world, 3);
    }
    // Spending one brings the amount from 5 to 4, so the "5" expected below is 4 plus the
    // collected item. That figure alone would look unchanged, hence the check of isPickedUp beside
    // it.
    carrier->DeductItem(CarryableType::Cash, 1);
    Stand(spot);
    Step(*world, 12);
    EXPECT_EQ(Cash(), "5") << "collected on the next contact";
    EXPECT_TRUE(cash->isPickedUp);
    EXPECT_TRUE(cash->pickedUpByTransform);
}

TEST_F(Pickups, DropsJumpOutSwitchedOffAndStartFlyingOnlyAfterTheirActivationTime) {
    FXManager* fx = FXManager::Instance();
    // Counts of 0 and -2 must both spawn nothing, so the number of pickups is compared before and
    // after the two calls.
    size_t before = engine::FindObjectsOfType<PickupBase>().size();
    fx->SpawnPickupsAtPosition(fx->cashPickup, 0, {20, 0, 20}, 3, 0.5f, true, 1);
    fx->SpawnPickupsAtPosition(fx->cashPickup, -2, {20, 0, 20}, 3, 0.5f, true, 1);
    EXPECT_EQ(engine::FindObjectsOfType<PickupBase>().size(), before);

    // The nine scripted values make three per drop. A turn of 0.5 gives the 180 degrees checked
    // below, and on either axis 0, 0.5 and 1 stand for -3, 0 and 3. The pair 0 and 0.5 therefore
    // lands at x = -3, z = 0.
    Vec3 origin{20, 0, 20};
    // Per drop: the turn, then x and z; the three land 3 units left, right and behind, out of each other's reach.
    engine::GlobalRandom().Script({0.5, 0, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0});
    fx->SpawnPickupsAtPosition(fx->cashPickup, 3, origin, 3, 1.0f, true, 6);
    std::vector<Ref<PickupBase>> drops;
    // No frame has run since the spawn, so the new drops still sit at the origin, which tells them
    // apart from the pickups placed in the scene.
    for (PickupBase* p : engine::FindObjectsOfType<PickupBase>())
        if (Vec3::Distance(p->transform().position(), origin) < 1e-4f) drops.emplace_back(p);
    ASSERT_EQ(drops.size(), 3u);
    for (const Ref<PickupBase>& d : drops) {
        EXPECT_FALSE(d->enabled());
        EXPECT_EQ(d->amountToGive, 6);
        EXPECT_EQ(d->transform().parent(), nullptr);
        EXPECT_NEAR(d->transform().localScale().x, FXManager::kDropScale, 1e-5f);
        EXPECT_NEAR(d->transform().eulerAngles().y, 180, 1e-3f);
    }
    // Eight frames make 0.27 s, just enough for the jumps to finish.
    Step(*world, 8);  // the jumps take 0.25 s
    for (const Ref<PickupBase>& d : drops) {
        Vec3 p = d->transform().position();
        EXPECT_NEAR(p.y, 0.1f, 1e-4f);
        // The height is set to zero because the drops rest at 0.1, which would otherwise add to
        // the ground distance.
        EXPECT_NEAR(Vec3::Distance({p.x, 0, p.z}, origin), 3, 1e-4f);
    }

    Vec3 landed = drops[0]->transform().position();
    Stand(landed);
    // Eight frames of jump plus these 11 make 19, or 0.63 s, which is short of the 1.0 s
    // activation time. A switched-off drop is thus credited, but its flight waits.
    Step(*world, 11);  // about 0.6 s after the drop: contact registered and credited, still switched off
    EXPECT_EQ(Cash(), "6") << "the drop's own amount";
    EXPECT_FALSE(drops[0]->enabled());
    EXPECT_NEAR(Vec3::Distance(drops[0]->transform().position(), landed), 0, 1e-4f) << "no flight yet";
    // The total is now 32 frames, or 1.07 s, so the drop has been switched on but has hardly had
    // time to move.
    Step(*world, 13);  // past 1.0 s
    EXPECT_TRUE(drops[0]->enabled());
    Step(*world, 2);
    EXPECT_GT(Vec3::Distance(drops[0]->transform().position(), landed), 0.05f) << "now it flies";
}

TEST_F(Pickups, ADropThatDoesNotGoToTheInventoryStillFliesToThePlayer) {
    FXManager* fx = FXManager::Instance();
    // A spread of 0 makes the drop come down where it was spawned, so both the player's place and
    // the spot to search are known.
    fx->SpawnPickupsAtPosition(fx->cashPickup, 1, {20, 0, 20}, 0, 0, false, 3);
    Step(*world, 8);
    Stand({20, 0, 20});
    Step(*world, 40);
    EXPECT_EQ(Cash(), "0");
    // Hidden pickups are included in the search, so a drop that was merely switched off at its
    // landing spot would be caught as well.
    for (PickupBase* p : engine::FindObjectsOfType<PickupBase>(true))
        if (Vec3::Distance(p->transform().position(), {20, 0.1f, 20}) < 0.01f) ADD_FAILURE() << "it never left";
}

TEST_F(Pickups, VisualOnlyPickupsNeverGlowOrReactAndSavingToTheInventoryAddsOne) {
    engine::SceneObject* o = engine::CreateObject("Decoration");
    // The object stays inactive while it is put together, so the pickup does not start before
    // isVisualOnly, the save key and the collider are in place.
    o->SetActive(false);
    auto* pickup = o->AddComponent<PickupBase>();
    pickup->isVisualOnly = true;
    pickup->saveKeyPickup = "skulls";
    o->AddComponent<engine::SphereCollider>()->isTrigger = true;
    o->transform().SetPosition({20, 0, 20});
    o->SetActive(true);
    EXPECT_FALSE(pickup->fxInstance);
    Stand({20, 0, 20});
    Step(*world, 15);
    EXPECT_FALSE(pickup->isPickedUp);
    // Called directly, without contact, to show that the visual-only flag also blocks the saving
    // itself.
    pickup->SaveToInventory();
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("skulls")->value, "0");

    pickup->isVisualOnly = false;
    pickup->SaveToInventory();
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("skulls")->value, "1");
}

TEST_F(Pickups, ABadgeGlowsGoldAndACollectedPickupWithoutItsGlowOrHapticsStillCounts) {
    FXManager* fx = FXManager::Instance();
    engine::SceneObject* badge = engine::Instantiate(fx->skullPickup, {20, 0, 20}, engine::Quat::Identity());
    auto* pickup = badge->GetComponent<PickupBase>();
    ASSERT_TRUE(pickup->fxInstance);
    EXPECT_EQ(pickup->fxInstance->name(), "LootGlow");
    EXPECT_EQ(At<PickupBase>("/Loot/Cash3")->fxInstance->name(), "LootGlowGreen");

    // Removes the glow ahead of the pickup, so collecting has to cope with a reference whose
    // object is gone. With haptics off as well, the skull must still be credited.
    engine::Destroy(pickup->fxInstance.get());
    HapticsManager::Instance()->isHapticOn = false;
    Stand({20, 0, 20});
    // Twelve frames are 0.4 s, enough for the 0.3 s credit delay.
    Step(*world, 12);
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("skulls")->value, "1");
    Step(*world, 12);
    EXPECT_TRUE(HapticsManager::Recorder().played.empty());
    EXPECT_EQ(log.Errors(), 0);
}

TEST(PickupsAtSea, DropsAreScaledForTheShip) {
    engine::LogCapture log;
    auto world = gametest::WorldWithScene("HcGame_OpenSea");
    // The scaling under test depends on the boat controller, so the test stops here if the scene
    // has another one.
    ASSERT_EQ(ZEBGameManager::Instance()->pcBase->pcType, PlayerControllerType::Boat);
    FXManager* fx = FXManager::Instance();
    fx->SpawnPickupsAtPosition(fx->cashPickup, 1, {40, 0, 40}, 0, 0.5f, true, 1);
    Step(*world, 10);
    // Without this flag the loop would pass unnoticed if the drop had not been spawned at all.
    bool found = false;
    for (PickupBase* p : engine::FindObjectsOfType<PickupBase>()) {
        found = true;
        EXPECT_NEAR(p->transform().localScale().x, FXManager::kDropScale * FXManager::kShipDropScale, 1e-4f);
    }
    EXPECT_TRUE(found);
}
