// Reward sprays on the first island: the treasure there goes off once when the officer walks in, releases its
// goods one every 0.45 s, widens their range once they land, slows them down, and goes itself afterwards.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/cash_pickup.h"
#include "src/player/fx_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/reward.h"
#include "src/save/player_profile.h"

using engine::Ref;
using engine::Vec3;
using gametest::At;
using gametest::Step;

namespace {

// Opens the first island for each test and keeps hold of the officer and the treasure. The
// treasure is held as a Ref because it disappears during a test, and the Ref then reads as false.
// The log is declared before the world, so it is built first and destroyed last and also hears
// what the world says while it is torn down.
class Rewards : public ::testing::Test {
protected:
    void SetUp() override {
        world = gametest::WorldWithScene("HcGame_LVL1");
        officer = ZEBGameManager::Instance()->pc.get();
        treasure = At<Reward>("/Loot/Treasure");
    }
    /// The goods out so far: pickups with the body the spray gave them.
    std::vector<PickupBase*> Goods() {
        std::vector<PickupBase*> goods;
        // The rigidbody is what tells a sprayed good from a pickup placed in the scene. A good
        // that has been collected is no longer found, so tests that count goods must keep the
        // officer away from them.
        for (PickupBase* p : engine::FindObjectsOfType<PickupBase>(true))
            if (p->GetComponent<engine::Rigidbody>()) goods.push_back(p);
        return goods;
    }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    PlayerController* officer = nullptr;
    Ref<Reward> treasure;
};

}  // namespace

// Time here counts from the frame in which the officer walks in, when the first good comes out at
// once. Number n then follows at (n - 1) x 0.45 s: the second at 0.45 s, the third at 0.90 s and
// the tenth at 4.05 s. Each frame lasts 1/30 s.
TEST_F(Rewards, TheOfficerSetsItOffOnceAndItReleasesOneGoodEvery045s) {
    ASSERT_EQ(treasure->rewardGoodAmount, 10);
    EXPECT_TRUE(Goods().empty());
    officer->transform().SetPosition(treasure->transform().position() + Vec3{1.5f, 0, 0});
    Step(*world, 1);
    EXPECT_TRUE(treasure->isAlreadyUsed);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "spraying 10"));
    officer->transform().SetPosition({-20, 0, -4});  // out of reach of the goods
    EXPECT_EQ(Goods().size(), 1u);

    // 14 frames are 14 / 30 = 0.467 s, just past the 0.45 s at which the second good is due.
    Step(*world, 14);  // 0.47 s
    EXPECT_EQ(Goods().size(), 2u);
    Step(*world, 14);  // 0.93 s
    EXPECT_EQ(Goods().size(), 3u);

    // Three goods are out and the first spray is still running. A second spray alongside it would
    // bring the count below above ten.
    treasure->TriggerReward();  // as the officer walking in again
    Step(*world, 111);  // 4.7 s: all ten are out
    EXPECT_EQ(Goods().size(), 10u) << "a second start sprays nothing more";
    for (PickupBase* good : Goods()) {
        Vec3 p = good->transform().position();
        Vec3 from = treasure->transform().position();
        EXPECT_LE(std::abs(p.x - from.x), Reward::kSprayRange + 0.5f) << "where it landed, give or take a roll";
        EXPECT_LE(std::abs(p.z - from.z), Reward::kSprayRange + 0.5f);
        EXPECT_NE(good->GetComponent<engine::CapsuleCollider>(), nullptr);
    }
    // 339 frames after the start are 11.3 s, just short of the 4.5 + 2 + 5 = 11.5 s at which the
    // treasure goes. The ten frames that follow carry the clock past that moment, so the two
    // checks enclose it.
    Step(*world, 200);  // 11.3 s
    ASSERT_TRUE(treasure);
    Step(*world, 10);  // 11.7 s: 2 + 5 s after the spray ended at 4.5 s
    EXPECT_FALSE(treasure);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Rewards, LandedGoodsWidenTheirRangeLoseTheirBoxAndSlowDown) {
    // The first good exists as soon as this call returns, so it can be fetched before a frame has
    // run and its range still has the starting radius of 1.
    treasure->TriggerReward();
    // Held as a Ref, while the range and the body are plain pointers into the same good. They are
    // valid only as long as that good stays uncollected.
    Ref<PickupBase> first(Goods().at(0));
    auto* range = first->GetComponent<engine::SphereCollider>();
    auto* body = first->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(range->radius, 1);
    ASSERT_NE(first->GetComponent<engine::BoxCollider>(), nullptr);
    Step(*world, 14);  // 0.47 s
    EXPECT_FLOAT_EQ(range->radius, Reward::kWideTriggerRadius);
    EXPECT_NE(first->GetComponent<engine::BoxCollider>(), nullptr);
    // 45 frames in all, 1.5 s. The good had landed by 0.47 s, so the second after which its box
    // goes has passed, and the drag has finished rising.
    Step(*world, 31);  // 1.5 s
    EXPECT_EQ(first->GetComponent<engine::BoxCollider>(), nullptr) << "gone 1 s after landing";
    EXPECT_NEAR(body->drag, Reward::kDragRise, 1e-4f) << "risen evenly over its first second";
    // One more second shows that the drag stops at kDragRise instead of climbing on.
    Step(*world, 30);
    EXPECT_NEAR(body->drag, Reward::kDragRise, 1e-4f);
    EXPECT_NEAR(first->transform().position().y, 0, 0.05f) << "it lies on the ground";
}

TEST_F(Rewards, SprayedGoodsAreCollectedAndFlyIntoThePlayerDespiteTheirBodies) {
    // Starts the spray by itself: the treasure counts as used when the call returns, without the
    // officer coming near.
    treasure->DefineSpawnedReward(3, {"pickup_cash"}, true, 0.3f);
    EXPECT_TRUE(treasure->isAlreadyUsed);
    Step(*world, 45);
    ASSERT_EQ(Goods().size(), 3u);
    std::vector<PickupBase*> out = Goods();
    // Collected goods are destroyed, which would leave the plain pointers dangling. The Refs turn
    // false instead, and both loops below rely on that.
    std::vector<Ref<PickupBase>> goods(out.begin(), out.end());
    for (const Ref<PickupBase>& good : goods) {
        if (!good) continue;  // gathered on the way to another
        officer->transform().SetPosition(good->transform().position() + Vec3{1, 0, 0});
        Step(*world, 30);
    }
    // Gives the last good time to finish its flight into the player before the count is read.
    Step(*world, 40);
    // The inventory keeps the amount as text, hence the comparison with a string.
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value, "3");
    for (const Ref<PickupBase>& good : goods) EXPECT_FALSE(good) << "every one arrived and went";
}

TEST_F(Rewards, ADeathEffectSpraysOneBadgeAndGoesAfterItsLifetime) {
    // Instantiating the effect is enough to release the badge: it is counted below before a frame
    // has run.
    Ref<engine::SceneObject> effect(engine::Instantiate(FXManager::Instance()->npcDeath, {20, 0, 20}, engine::Quat::Identity()));
    ASSERT_TRUE(effect);
    std::vector<PickupBase*> goods = Goods();
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0]->pickupCarryableType, CarryableType::Skulls);
    EXPECT_EQ(goods[0]->GetComponent<CashPickup>(), nullptr);
    // 61 frames are 2.03 s, one frame past the lifetime of 2 s.
    Step(*world, 61);
    EXPECT_FALSE(effect) << "the effect's lifetime is 2 s";
    EXPECT_EQ(Goods().size(), 1u) << "the badge stays to be collected";
}

TEST_F(Rewards, TheRegistrySpawnsItsRewardTemplateWhereAsked) {
    FXManager* fx = FXManager::Instance();
    engine::SceneObject* spawned = fx->SpawnRewardPrefab({-20, 0, 10});
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(spawned->GetComponent<Reward>(), nullptr);
    // The parentheses around the vector keep the macro from taking the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(spawned->transform().position(), (Vec3{-20, 0, 10}));
    EXPECT_EQ(spawned->transform().rotation(), engine::Quat::Identity());
    EXPECT_FALSE(spawned->GetComponent<Reward>()->isAlreadyUsed) << "it waits for the officer";

    // With the template emptied, the call must return null and log an error rather than spawn
    // something.
    fx->rewardPrefab = {};
    EXPECT_EQ(fx->SpawnRewardPrefab({0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "no reward template"));
}
