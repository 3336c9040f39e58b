// The single-currency pile on the first island: stacks jump onto the pile up to the limit and off it to
// whatever takes them, the counter shows sign, count and limit, the outline warns at the limit, and the pile
// multiplies, empties and blows apart.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "game/game_start_support.h"
#include "src/player/currency_panel_ui.h"
#include "src/player/pickup_base.h"
#include "src/player/player_carry.h"
#include "src/save/player_profile.h"

using engine::Vec3;
using gametest::Step;

namespace {

// Adds a PlayerCarry of its own to the loaded island, with room for 4 stacks worth 10 each on the
// counter. Tests drive it by stepping frames, because count and label change at once while the
// pieces move over time.
class Pile : public ::testing::Test {
protected:
    void SetUp() override {
        world = gametest::WorldWithScene("HcGame_LVL1");
        // The callback fills in the references and settings, and the frame stepped afterwards lets
        // the component create its counter. Label() and most tests rely on that instance.
        carry = gametest::AddBefore<PlayerCarry>("Carrier", [](PlayerCarry& c) {
            c.object().transform().SetPosition({30, 0, 10});
            engine::SceneObject* pile = engine::CreateObject("Pile", &c.object());
            engine::SceneObject* sparkle = engine::CreateObject("Sparkle", &c.object());
            engine::SceneObject* puff = engine::CreateObject("Puff", &c.object());
            // The stacks become children of this transform, so their resting places are local
            // positions under it.
            c.parentableTransform = &pile->transform();
            c.onPickupPS = {sparkle->AddComponent<engine::ParticleSystem>()};
            c.onDeductPS = {puff->AddComponent<engine::ParticleSystem>()};
            c.outline = c.object().AddComponent<engine::Outline>();
            c.carryableType = CarryableType::Cash;
            c.currencyDisplayMultiplier = 10;
            c.currencySign = "$";
            c.carryableSprite = "icon_cash";
            c.saveKeyPickup = "cash";
            c.stackablePrefab = {"pickup_cash"};
            c.currencyPanelPrefab = {"ui_currency_panel"};
            // Counted in stacks, while the label shows money: 4 x 10 reads as "$40".
            c.maxCarryCount = 4;
        });
        Step(*world, 1);
        ASSERT_NE(carry->currencyPanelInstance, nullptr);
    }
    std::string Label() { return carry->currencyPanelInstance->amountText->text; }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    PlayerCarry* carry = nullptr;
};

}  // namespace

TEST_F(Pile, ItsCounterShowsSignCountAndLimitUnderTheCurrencyParent) {
    EXPECT_EQ(carry->currencyPanelInstance->transform().parent(), &engine::FindObject("CurrencyUiParent")->transform());
    EXPECT_EQ(carry->currencyPanelInstance->image->sprite, "icon_cash");
    EXPECT_FALSE(carry->outline->enabled());
    // Both numbers are multiplied by 10 for display: 0 stacks of at most 4 read "$0/$40".
    EXPECT_EQ(Label(), "$0/$40");
    carry->showMaxCarryLimitOnUi = false;
    // Adds one stack and refreshes the label, which now drops the limit part: 1 x 10 reads "$10".
    carry->AddStackTest();
    EXPECT_EQ(Label(), "$10");
    EXPECT_EQ(carry->GetCurrencySign(), "$");
}

TEST_F(Pile, StacksJumpOntoThePileUpToTheLimitEachOneHigher) {
    // A null source is allowed; the stacks are added all the same.
    carry->AddStack(3, nullptr);
    ASSERT_EQ(carry->stacks.size(), 3u);
    // 20 frames are about 0.67 s, so the first pieces have played their effects before the fourth
    // is watched.
    Step(*world, 20);
    engine::Transform* source = &engine::CreateObject("Source")->transform();
    source->SetPosition({26, 0, 10});

    // The four stacks beyond the limit are dropped rather than queued.
    carry->AddStack(5, source);  // 3 of 4 slots used: one more fits
    EXPECT_EQ(carry->currentCount, 4);
    ASSERT_EQ(carry->stacks.size(), 4u);
    EXPECT_EQ(Label(), "$40/$40") << "refreshed when it stops at the limit";
    engine::SceneObject* fourth = carry->stacks[3].get();
    EXPECT_EQ(fourth->transform().parent(), carry->parentableTransform.get());
    // The piece is already a child of the pile but keeps the world position of its source, so the
    // jump is a local move from there to its slot.
    EXPECT_NEAR(Vec3::Distance(fourth->transform().position(), source->position()), 0, 1e-4f) << "it starts there";

    auto* pickup = fourth->GetComponent<PickupBase>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_TRUE(pickup->isVisualOnly);
    EXPECT_TRUE(pickup->isPickedUp);
    Step(*world, 1);
    EXPECT_FALSE(pickup->fxInstance) << "a pile piece never glows";

    // Read after the earlier pieces have landed, so the single extra play belongs to the fourth.
    int sparkles = carry->onPickupPS[0]->playCount;
    // The longest case is 0.1 + 0.4 + 0.3 = 0.8 s, or 24 frames; 25 cover it whatever the random
    // delay and jump time turn out to be.
    Step(*world, 25);  // a delay of up to 0.1 s, a jump of up to 0.4 s, a last punch of 0.3 s
    Vec3 local = fourth->transform().localPosition();
    EXPECT_NEAR(local.x, 0, 1e-4f);
    // The slots count from one: the first stack rests at offsetY and the fourth at 4 x offsetY.
    EXPECT_NEAR(local.y, 4 * carry->offsetY, 1e-4f);
    EXPECT_NEAR(local.z, 0, 1e-4f);
    EXPECT_EQ(fourth->transform().localRotation(), engine::Quat::Identity());
    EXPECT_NEAR(fourth->transform().localScale().x, 1, 1e-4f) << "the punches end where they began";
    EXPECT_EQ(carry->onPickupPS[0]->playCount, sparkles + 1);
    EXPECT_EQ(carry->onPickupPS[0]->transform().position(), fourth->transform().position());
    EXPECT_FALSE(carry->CanCarryMoreStacks());
    // Zero and negative amounts change nothing; in particular, -2 must not take stacks away.
    carry->AddStack(0, nullptr);
    carry->AddStack(-2, nullptr);
    EXPECT_EQ(carry->currentCount, 4);
}

TEST_F(Pile, TheOutlineAndTheLabelWarnAtTheLimit) {
    carry->AddStack(3, nullptr);
    // At 3 of 4 the call leaves the outline off and the label white; only the stack added next,
    // the fourth, makes it warn.
    carry->RedOutline();
    EXPECT_FALSE(carry->outline->enabled());
    EXPECT_EQ(carry->currencyPanelInstance->amountText->color, engine::Color::White());
    carry->AddStackTest();
    carry->RedOutline();
    EXPECT_TRUE(carry->outline->enabled());
    EXPECT_TRUE(carry->outline->highlighted);
    EXPECT_EQ(carry->currencyPanelInstance->amountText->color, engine::Color::Red());
    // Turning the outline off must clear the highlight as well, or the next plain outline would
    // still show as a warning.
    carry->TurnOutline(false);
    EXPECT_FALSE(carry->outline->enabled());
    EXPECT_FALSE(carry->outline->highlighted);
}

TEST_F(Pile, TheNewestStackJumpsToWhatTakesItThenVanishesWithTheSpendSound) {
    carry->AddStack(2, nullptr);
    Step(*world, 20);
    // The last element is the one DeductStack takes. The Ref keeps track of it after it leaves the
    // list and tells when it has been destroyed.
    engine::Ref<engine::SceneObject> newest = carry->stacks.back();
    engine::Transform* taker = &engine::CreateObject("Taker")->transform();
    taker->SetPosition({34, 0, 14});
    uint64_t mark = world->audio().log().Mark();

    // Count, list and label change inside the call, so a second taker cannot be promised the same
    // stack while the piece is still in the air.
    carry->DeductStack(taker);
    EXPECT_EQ(carry->currentCount, 1) << "counted at once";
    EXPECT_EQ(carry->stacks.size(), 1u);
    EXPECT_EQ(Label(), "$10/$40");
    EXPECT_EQ(newest->transform().parent(), nullptr);
    // 10 frames are 0.33 s, past the longest jump but before the piece has finished shrinking, so
    // it can still be found 0.5 above the taker.
    Step(*world, 10);  // the jump takes 0.2 to 0.3 s
    ASSERT_TRUE(newest);
    EXPECT_NEAR(Vec3::Distance(newest->transform().position(), taker->position() + Vec3{0, 0.5f, 0}), 0, 1e-3f);
    EXPECT_EQ(carry->onDeductPS[0]->playCount, 1);
    EXPECT_EQ(carry->onDeductPS[0]->transform().parent(), nullptr);
    Step(*world, 8);
    EXPECT_FALSE(newest) << "shrunk and destroyed";
    EXPECT_EQ(world->audio().log().Since(mark).size(), 1u);
    EXPECT_EQ(world->audio().log().Since(mark)[0].clip, "sfx_spend");

    // The first call takes the last stack and the second finds the pile empty, so the count stops
    // at 0 and does not go negative.
    carry->DeductStack(taker);
    carry->DeductStack(taker);
    EXPECT_EQ(carry->currentCount, 0) << "an empty pile gives nothing";
    EXPECT_FALSE(carry->HasStacksAvailable());
}

TEST_F(Pile, MultiplyingRoundsHalvesToEvenAndNeverShrinks) {
    // High enough that the limit does not cut any result.
    carry->maxCarryCount = 100;
    struct Case {
        int count;
        float multiplier;
        int expected;
    };
    // 3 x 1.5 = 4.5 goes to the even 4, while 5 x 1.5 = 7.5 goes to the even 8. 4 x 0.5 = 2 is
    // below the present count, so the pile stays at 4, and an empty pile stays empty.
    for (Case c : {Case{3, 1.5f, 4}, Case{5, 1.5f, 8}, Case{3, 2.0f, 6}, Case{4, 0.5f, 4}, Case{0, 3.0f, 0}}) {
        // The same pile serves every case, so it has to be emptied before the next count is added.
        carry->RemoveAllStacks();
        EXPECT_EQ(carry->currentCount, 0);
        carry->AddStack(c.count, nullptr);
        carry->MultiplyStacks(c.multiplier);
        EXPECT_EQ(carry->currentCount, c.expected) << c.count << " x " << c.multiplier;
        // The list of pieces must grow with the number, since the newest piece is the one handed
        // over later.
        EXPECT_EQ(static_cast<int>(carry->stacks.size()), c.expected);
    }
}

TEST_F(Pile, BlowingThePileApartKeepsTheCountAndSendsThePiecesFlying) {
    carry->AddStack(3, nullptr);
    Step(*world, 20);
    // Copied first, because RigidbodifyAllStacks empties the carrier's own list and the pieces
    // could not be reached afterwards.
    std::vector<engine::Ref<engine::SceneObject>> pieces = carry->stacks;
    Vec3 centre = carry->transform().position();
    carry->RigidbodifyAllStacks();
    EXPECT_TRUE(carry->stacks.empty());
    // From here the count and the list disagree, 3 against 0, so code that runs after the blow
    // must not use one for the other.
    EXPECT_EQ(carry->currentCount, 3);
    // 6 frames are 0.2 s: early enough that the pieces are still more than 1 above the carrier's
    // position.
    Step(*world, 6);
    for (const engine::Ref<engine::SceneObject>& piece : pieces) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->transform().parent(), nullptr);
        auto* body = piece->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_NE(piece->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_GT(piece->transform().position().y, centre.y + 1) << "thrown up";
        EXPECT_GT(body->angularVelocity().Magnitude(), 0);
    }
}

TEST_F(Pile, SavingToTheInventoryShowsTheNewTotal) {
    PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value = "12";
    carry->SaveToInventory(5);
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value, "17");
    // This path writes the bare inventory total 12 + 5 = 17, without the sign, the multiplier or
    // the limit that the pile's own refresh shows.
    EXPECT_EQ(Label(), "17");
    EXPECT_EQ(log.Errors(), 0);
}
