// Death: what a kill pays, the body's ragdoll and grey-out, the boss chest, the sinking ship, and the cleanup
// when an NPC is removed.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/layers.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "game/npc/npc_support.h"
#include "src/npc/npc_canvas.h"
#include "src/npc/npc_manager.h"
#include "src/player/pickup_base.h"
#include "src/player/player_damage.h"
#include "src/poi/double_coins.h"
#include "src/poi/chest_poi.h"
#include "src/poi/poi_base.h"
#include "src/save/player_profile.h"

namespace {

using npctest::NpcWorld;

// Kills NPCs through OnGetHitByEnemy and checks what follows: the payout, the state of the body
// and its removal. A hit only lowers health; the next frame's check notices the death, pays once
// and starts the ragdoll, and the manager removes the body 2 s later. The tests therefore step the
// world between a hit and its result. Bosses and ships take the same path but end differently,
// with a chest or by sinking.
std::string Kills() { return PlayerProfile::Instance()->GetAttributesAttributeDataByKey("stat_totalKills")->value; }

// Inactive objects are included, so a hidden pickup would be counted as well.
std::vector<PickupBase*> Pickups() { return engine::FindObjectsOfType<PickupBase>(true); }

// An empty parameter means no DoubleCoins object in the scene at all, which is a different case
// from a multiplier that has no effect.
class KillPayout : public NpcWorld, public ::testing::WithParamInterface<std::optional<float>> {};

TEST_P(KillPayout, OneKillPaysExperienceTheCountAndOneCashPickupOnce) {
    if (std::optional<float> multiplier = GetParam())
        engine::CreateObject("DoubleCoins")->AddComponent<DoubleCoins>()->coinsMultiplier = *multiplier;
    // An empty optional never equals 2.0f, so the case without a boost falls to 4 as well.
    int cash = GetParam() == 2.0f ? 8 : 4;  // level 1 pays 4; 1.5 counts as 1

    NPC* npc = Spawn(npctest::Criminal(1), {0, 0, 5});
    NpcArea* area = AreaOf({npc});
    auto* front = engine::CreateObject("Front", &Player()->object())->AddComponent<InfrontOfPlayerTrigger>();
    Player()->frontTrigger = front;
    // Entered by hand, so that its removal from the officer's trigger at death can be checked
    // below.
    front->npcInTrigger.emplace_back(npc);
    engine::Ref<engine::SceneObject> player(Player()->object());
    int exp = PlayerProfile::Instance()->player.playerExp;
    // The criminal has 30 health: 29 leaves 1, and the next hit of 1.5 takes it to -0.5.
    npc->OnGetHitByEnemy(29, player);
    Run(0.1);
    EXPECT_TRUE(npc->isAlive);
    npc->OnGetHitByEnemy(1.5f, player);
    EXPECT_TRUE(npc->isAlive) << "death is noticed by the next frame's check";
    Run(0.1);
    ASSERT_FALSE(npc->isAlive);
    // If a dead NPC still took damage, the health checked below would be -10.5 and not -0.5.
    npc->OnGetHitByEnemy(10, player);  // ignored
    Run(0.6);

    EXPECT_EQ(PlayerProfile::Instance()->player.playerExp, exp + 7);
    EXPECT_EQ(Kills(), "1");
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_EQ(Pickups()[0]->amountToGive, cash);
    EXPECT_TRUE(area->activeNpcs.empty());
    EXPECT_TRUE(front->npcInTrigger.empty());
    EXPECT_FLOAT_EQ(npc->health, -0.5f);

    // The body: ragdolled limbs, grey and without outline, no longer in the way.
    int ragdolled = engine::Layers::NameToLayer("Ragdolled");
    EXPECT_EQ(npc->object().layer(), ragdolled);
    engine::SceneObject* body = npc->activeNPCMesh.meshParent->FindChild("Body");
    auto* limb = body->GetComponent<engine::Rigidbody>();
    // During the fall the limb is moved by physics, so it must be enabled, not kinematic and under
    // gravity.
    EXPECT_TRUE(limb->enabled() && !limb->isKinematic && limb->useGravity);
    EXPECT_TRUE(body->GetComponent<engine::CapsuleCollider>()->enabled()) << "limb colliders wake for the fall";
    EXPECT_EQ(body->layer(), ragdolled);
    engine::Material& skin = *body->GetComponent<engine::MeshRenderer>()->materials()[0];
    EXPECT_EQ(skin.color, engine::Color::Grey());
    EXPECT_FLOAT_EQ(skin.GetFloat("_OutlineWidth"), 0);
    EXPECT_FALSE(npc->agent->enabled());
    EXPECT_FALSE(npc->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(npc->npcCanvas->object().activeSelf());

    // The raw pointer is invalid once the body is gone; the reference turns false then.
    engine::Ref<NPC> ref(npc);
    Run(1.5);  // 2 s after the death the manager removes the body
    EXPECT_FALSE(ref);
    EXPECT_EQ(NPCManager::Instance()->killedNPCCount, 1);
    // Counted again after the removal, since taking the body away must not pay a second time.
    EXPECT_EQ(Kills(), "1");
    EXPECT_EQ(Pickups().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Npc, KillPayout, ::testing::Values(std::nullopt, 2.0f, 1.5f),
                         [](const auto& info) {
                             // The factor is written times ten, 15 for 1.5, because a test name
                             // may not contain a point.
                             return info.param ? "DoubleCoins" + std::to_string(int(*info.param * 10)) : "NoBoost";
                         });

TEST_F(NpcWorld, ABossRevealsTheChestInsteadOfDroppingCash) {
    // The chest is still hidden, so the search has to include inactive objects.
    ChestPoi* chest = engine::FindObjectOfType<ChestPoi>(true);
    ASSERT_FALSE(chest->object().activeSelf());
    SpawnDataNPC data = npctest::Criminal(2);
    data.charId = "bossThug";
    data.isBoss = true;
    NPC* boss = Spawn(data, {0, 0, 5});
    boss->OnGetHitByEnemy(50, engine::Ref<engine::SceneObject>(Player()->object()));
    Run(0.2);
    EXPECT_TRUE(chest->object().activeSelf());
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(PlayerProfile::Instance()->player.playerExp, 12);
}

TEST_F(NpcWorld, ASunkShipGoesDown28In5Seconds) {
    SpawnDataNPC data = npctest::Criminal(1);
    // Set in the data before the spawn, so the NPC is built as a ship.
    data.npcType = NPCType::Ship;
    NPC* ship = Spawn(data, {0, 0, 5});
    float y = ship->transform().localPosition().y;
    ship->OnGetHitByEnemy(60, engine::Ref<engine::SceneObject>(Player()->object()));
    Run(0.1);
    ASSERT_FALSE(ship->isAlive);
    Run(1);
    // 28 units in 5 s average 5.6 a second; asking for only 1 leaves room for an eased start.
    EXPECT_LT(ship->transform().localPosition().y, y - 1);
    EXPECT_EQ(ship->object().layer(), engine::Layers::NameToLayer("NPC")) << "ships do not ragdoll";
}

TEST_F(NpcWorld, RemovingAnNpcCancelsTheTweensThatCarryItsTag) {
    NPC* npc = Spawn(npctest::Criminal(1), {0, 0, 5});
    bool fired = false;
    // Due after 0.5 s and tied to the NPC only by its tag, so it would fire within the run below
    // unless the removal cancels it.
    engine::TweenHandle tagged = engine::tween::DelayedCall(0.5f, [&] { fired = true; }).SetId(npc->TweenTag());
    engine::Destroy(npc->object().parent());
    Run(1);
    EXPECT_FALSE(tagged.IsActive());
    EXPECT_FALSE(fired);
}

}  // namespace
