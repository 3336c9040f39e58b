// The open sea's first lighthouse, bought with badges: the deposits and their timing, the unlock on the last
// badge with the task starting without leaving, the reveal (the reef barrier loses its blocking, the fog's
// revealers fade in, the next lighthouse becomes usable) announced once, and a restart that restores it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/data/key_value_store.h"
#include "engine/data/temp_dir.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/collider.h"
#include "engine/world/api.h"
#include "game/poi/poi_support.h"
#include "game/services/services_support.h"
#include "src/player/player_carry_multiple.h"
#include "src/poi/lighthouse_poi.h"
#include "src/scenery/fog_of_war.h"
#include "src/services/services_manager.h"

using Events = std::vector<std::string>;

namespace {

constexpr const char* kLighthouse = "/Lighthouse1";
constexpr const char* kBarrier = "/ReefBarrier_West";

/// The open sea with a services manager (it records the events), on a save folder of its own.
class Lighthouses : public ::testing::Test {
protected:
    // This is a method of its own rather than SetUp because the restart test calls it twice on the
    // same save folder. The services manager and the journal mark come before the scene load, so
    // events sent while the scene starts are counted too.
    void Start() {
        world = gametest::MakeWorld(saves.Path().string());
        services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        mark = services->journal().Mark();
        world->scenes().LoadScene("HcGame_OpenSea");
    }
    void Run(double seconds) { playertest::Run(*world, seconds); }
    static LighthousePoi& Lighthouse() { return *gametest::At<LighthousePoi>(kLighthouse); }
    static PlayerControllerBase* Ship() { return SceneContext::Instance()->pcBase.get(); }
    static int Badges() { return OwnedAmount(CarryableType::Skulls); }
    static void StandOn(const PoiBase& poi) { Ship()->transform().SetPosition(poi.transform().position()); }
    /// The lighthouse's events sent since the World started.
    Events LighthouseEvents() const {
        Events sent;
        for (const std::string& e : servicestest::Describe(services->journal().Since(mark)))
            if (e.find("Lighthouse1") != std::string::npos) sent.push_back(e);
        return sent;
    }
    // The units are looked up on each call, so after a restart the pointers belong to the new
    // World and not to the destroyed one.
    static std::vector<FowUnit*> WestRevealers() {
        std::vector<FowUnit*> units;
        for (int i = 1; i <= 6; ++i) units.push_back(gametest::At<FowUnit>("/Fog/West_" + std::to_string(i)));
        return units;
    }
    /// The revealed stretch as a restart should find it too.
    void ExpectRevealed(const char* when) {
        for (FowUnit* unit : WestRevealers()) EXPECT_TRUE(unit->enabled()) << when;
        // The barrier loses its nav obstacle and its collider as components, while its object
        // stays active. Deactivating the object would also free the way but would make the reef
        // vanish.
        EXPECT_FALSE(gametest::At<engine::NavObstacle>(kBarrier)->enabled()) << when << ": the ship sails through";
        EXPECT_FALSE(gametest::At<engine::BoxCollider>(kBarrier)->enabled()) << when;
        EXPECT_TRUE(gametest::At<engine::Transform>(kBarrier)->object().activeInHierarchy()) << when << ": still in sight";
        auto* next = gametest::At<LighthousePoi>("/Lighthouse2");
        EXPECT_TRUE(next->object().activeInHierarchy()) << when;
        EXPECT_TRUE(next->GetComponent<engine::Collider>()->enabled()) << when << ": the next one is usable";
        EXPECT_TRUE(gametest::At<engine::Transform>("/Lighthouse1Tower/Lamp")->object().activeInHierarchy()) << when;
        EXPECT_EQ(engine::Store().GetInt("Lighthouse_Lighthouse1"), 1) << when;
    }

    // Members are destroyed in reverse order, so the World goes before the log capture and the
    // save folder it writes to.
    TempDir saves;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    // Owned by the World; it dangles after world.reset() until Start sets it again.
    ZEB::ServicesManager* services = nullptr;
    uint64_t mark = 0;
};

}  // namespace

TEST_F(Lighthouses, BeforeTheyAreBoughtTheFarSeaIsFoggedAndTheReefBlocksIt) {
    Start();
    Run(1);
    for (FowUnit* unit : WestRevealers()) EXPECT_FALSE(unit->enabled());
    EXPECT_TRUE(gametest::At<engine::NavObstacle>(kBarrier)->enabled());
    EXPECT_FALSE(gametest::At<engine::Transform>("/Lighthouse2")->object().activeInHierarchy()) << "waits for the first";
    EXPECT_FALSE(gametest::At<engine::Transform>("/Lighthouse1Tower/Lamp")->object().activeInHierarchy());
    EXPECT_EQ(Lighthouse().poiCanvas->floorText->text, "10") << "badges are shown one for one";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Lighthouses, TenBadgesGoOneATenthAfterTheFirstSecondTheTenthUnlocksAndTheTaskStartsWithoutLeaving) {
    Start();
    Run(1);
    LighthousePoi& lighthouse = Lighthouse();
    // The interval is set here so that the times below can be worked out; the restart test keeps
    // the scene's own value.
    lighthouse.eachX = 0.1f;
    // Two more badges than the price of ten, so that taking too many would show in what is left.
    for (int i = 0; i < 12; ++i) Ship()->playerCarryMultiple->AddBadge();
    ASSERT_EQ(Badges(), 12);
    StandOn(lighthouse);
    std::vector<double> depositTimes;
    double unlockedAt = -1;
    // At most 90 frames, or 3 s at 30 a second. The deposit is compared before and after each
    // single step, so each unit gets the time of the frame that took it, and two units taken in
    // one frame would leave fewer than ten times.
    for (int frame = 1; frame <= 90 && unlockedAt < 0; ++frame) {
        const int before = lighthouse.currentDeposit;
        gametest::Step(*world);
        if (lighthouse.currentDeposit > before) depositTimes.push_back(frame / 30.0);
        if (!lighthouse.isLocked) unlockedAt = frame / 30.0;
    }
    ASSERT_EQ(depositTimes.size(), 10u);
    EXPECT_NEAR(depositTimes.front(), 1.1, 0.07) << "a full second inside, then the first tenth";
    // The tenth unit is due at 1 + 10 * 0.1 = 2.0 s after entering.
    EXPECT_NEAR(depositTimes.back(), 2.0, 0.1) << "about one second for the ten";
    // The tolerance is just over one frame (1/30 = 0.0333 s), so the unlock cannot lag behind the
    // last deposit by two.
    EXPECT_NEAR(unlockedAt, depositTimes.back(), 0.034) << "the tenth badge unlocks it";
    EXPECT_EQ(Badges(), 2);
    EXPECT_EQ(engine::Store().GetInt("DEPOSIT_Lighthouse1_OpenSeaWater"), 10);
    // isLocked falls with the tenth badge, but unlockedPoi follows a tenth of a second later; 0.2
    // s covers that and still ends well before the one-second task completes.
    Run(0.2);
    ASSERT_NE(lighthouse.instanceOfTask, nullptr) << "the main task started while the ship stayed";
    EXPECT_TRUE(lighthouse.unlockedPoi) << "0.1 s after the last badge";
    EXPECT_FALSE(lighthouse.playableDirector->IsPlaying()) << "not before the task completes";

    Run(1);  // the task's 1 s: the reveal
    ExpectRevealed("after the task");
    EXPECT_TRUE(lighthouse.playableDirector->IsPlaying());
    EXPECT_FALSE(lighthouse.GetComponent<engine::Collider>()->enabled()) << "a bought lighthouse starts nothing";
    FowUnit* fog = WestRevealers().front();
    EXPECT_LT(fog->edgeSharpness, 1) << "the clear core fades in after the fog delay";
    // The fade is caught twice: below 1 just after the reveal, and at its full 100 another 4.5 s
    // later.
    Run(1 + 3.5);
    EXPECT_FLOAT_EQ(fog->edgeSharpness, 100);
    EXPECT_EQ(Badges(), 2) << "nothing more is taken";
    const Events sent = LighthouseEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "attribution event Lighthouse1 Unlocked");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the line free.
    EXPECT_EQ(sent[1].rfind("analytics progression Complete Lighthouse1 ", 0), 0u) << sent[1];
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Lighthouses, WithoutBadgesNothingIsTakenAndTheRingDoesNotCharge) {
    Start();
    Run(1);
    LighthousePoi& lighthouse = Lighthouse();
    StandOn(lighthouse);
    // Twice the one-second wait passes, so an empty ring and a zero deposit come from the lack of
    // badges and not from the delay.
    Run(2);
    EXPECT_EQ(lighthouse.currentDeposit, 0);
    EXPECT_TRUE(lighthouse.isLocked);
    EXPECT_FLOAT_EQ(lighthouse.poiCanvas->fillingImage->fillAmount(), 0);
    Ship()->playerCarryMultiple->AddBadge();
    Ship()->playerCarryMultiple->AddBadge();
    float charged = 0;
    // The highest fill seen is kept, read before each step, because the ring's value at any single
    // frame depends on where the charge stands. At 3 a second it gains 0.1 a frame, so passing 0.3
    // takes about four frames.
    for (int frame = 0; frame < 30 && lighthouse.currentDeposit < 2; ++frame) {
        charged = std::max(charged, lighthouse.poiCanvas->fillingImage->fillAmount());
        gametest::Step(*world);
    }
    EXPECT_GT(charged, 0.3f) << "the ring charges at 3 a second while a badge is carried";
    EXPECT_EQ(lighthouse.currentDeposit, 2);
    // The label is read one frame after the deposit, by when it shows 10 - 2 = 8.
    gametest::Step(*world);
    EXPECT_EQ(lighthouse.poiCanvas->floorText->text, "8");
}

TEST_F(Lighthouses, ARestartRestoresABoughtLighthouseWithinAFifthOfASecondWithoutTheTimelineOrASecondEvent) {
    Start();
    Run(1);
    for (int i = 0; i < 10; ++i) Ship()->playerCarryMultiple->AddBadge();
    StandOn(Lighthouse());
    // One second of waiting, ten units at 0.2 s each, 0.3 s for the task to start and 1.2 s for
    // its one second to finish: 4.5 s in all.
    Run(1 + 10 * 0.2 + 0.3 + 1.2);
    ExpectRevealed("bought");
    ASSERT_EQ(LighthouseEvents().size(), 2u);
    // The old World must be gone before Start: assigning over it would build the new one first,
    // and both would be alive on the same save folder.
    world.reset();

    Start();
    gametest::Step(*world);  // the load takes effect at the end of this frame; the lighthouse starts in the next
    // A negative value means not restored within the 30 frames; the check for a positive time
    // catches that, since the upper bound alone would accept it.
    double restoredAt = -1;
    for (int frame = 1; frame <= 30 && restoredAt < 0; ++frame) {
        gametest::Step(*world);
        if (Lighthouse().unlockedPoi) restoredAt = frame / 30.0;
    }
    EXPECT_GT(restoredAt, 0);
    EXPECT_LE(restoredAt, 0.2 + 0.05) << "restored 0.2 s after the lighthouse starts";
    gametest::Step(*world);
    ExpectRevealed("restored");
    EXPECT_TRUE(Lighthouse().wasUnlockedPreviouslyAlready);
    EXPECT_FALSE(Lighthouse().playableDirector->IsPlaying()) << "no timeline";
    EXPECT_FLOAT_EQ(WestRevealers().front()->edgeSharpness, 100) << "no fog delay";
    // Start took a new mark on the new services manager, so this list covers the second run alone
    // and the two events of the purchase are not in it.
    EXPECT_TRUE(LighthouseEvents().empty()) << "no second unlock event";
    Run(1);
    EXPECT_TRUE(gametest::At<LighthousePoi>("/Lighthouse2")->isLocked) << "the next one is still to be bought";
    EXPECT_EQ(log.Errors(), 0);
}
