// The services manager on the real splash: loading-bar steps, the ad SDK's events, rewarded videos and their
// placement table, the ad-interval clock and the alternative start-up handler.
#include <gtest/gtest.h>

#include <regex>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "game/services/services_support.h"
#include "src/game/load_main_scene.h"

using ZEB::AdErrorInfo;
using ZEB::AdInfo;
using ZEB::ServicesManager;
using ZEB::StandInAdSdk;

namespace {

/// The splash, built and created but not started yet, with three rewarded units and an ad SDK that answers
/// only when the test raises its events.
class Splash : public ::testing::Test {
protected:
    // The loading-bar test also calls this by hand between its cases, so everything taken from the
    // world has to be fetched anew here. The reset comes first because assigning MakeWorld()
    // directly would build the new world while the old one still lives.
    void SetUp() override {
        world.reset();  // one World at a time
        world = gametest::MakeWorld();
        world->scenes().LoadScene("HcGame_Splash");
        gametest::Step(*world);
        services = ServicesManager::Instance();
        ASSERT_NE(services, nullptr);
        services->rewardedUnits = {{"RV_A", "00000000000000f1", "00000000000000e1"},
                                   {"RV_B", "00000000000000f2", "00000000000000e2"},
                                   {"RV_C", "00000000000000f3", "00000000000000e3"}};
        // Unit() and the lookups read the active list, which SortIDs derives from rewardedUnits.
        // After the table is replaced it has to run again, or the tests would use the ids of the
        // scene's own units.
        services->SortIDs();
        sdk = &dynamic_cast<StandInAdSdk&>(services->adSdk());
        sdk->initializeDelay = sdk->loadDelayMin = sdk->loadDelayMax = 1000;
        loader = engine::FindObjectOfType<LoadMainScene>();
        ASSERT_NE(loader, nullptr);
    }

    engine::LogCapture log;
    // Declared after the log, so it is destroyed first and the capture still takes in what the
    // world logs while it goes down. The raw pointers below belong to this world and are void
    // after a reset.
    std::unique_ptr<engine::World> world;
    ServicesManager* services = nullptr;
    StandInAdSdk* sdk = nullptr;
    LoadMainScene* loader = nullptr;
};

// Gives a reference into the active list, good only until that list is rebuilt; a test that needs
// the id for longer copies it.
const std::string& Unit(const ServicesManager& s, int i) { return s.activeRewardedUnits[i].adId; }

}  // namespace

TEST_F(Splash, TheGameLoadsAtTheThirdFinishedStepWhicheverEventsStartedThem) {
    // The login starts the services in the first frame: Init's own step is the first. Each case raises the
    // events that start the others, in its own order.
    using Raise = std::function<void(ServicesManager&)>;
    Raise loaded = [](ServicesManager& s) { s.adSdk().rewardedAdLoaded.Invoke(Unit(s, 0), AdInfo{Unit(s, 0), "N"}); };
    Raise failed = [](ServicesManager& s) { s.adSdk().rewardedAdLoadFailed.Invoke(Unit(s, 1), AdErrorInfo{2, "none"}); };
    Raise consent = [](ServicesManager& s) { s.adSdk().consentDialogDismissed.Invoke(); };
    Raise started = [](ServicesManager& s) { s.adSdk().sdkInitialized.Invoke(ZEB::SdkConfiguration{true}); };
    // The case with sdkInitialized alone has to reach three as well, so that event must lead to
    // both remaining steps. The last case raises three events on top of Init's step, one more than
    // needed.
    const std::vector<std::vector<Raise>> cases = {
        {loaded, failed}, {failed, consent}, {consent, loaded}, {started}, {loaded, started}, {failed, loaded, consent}};
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        if (c > 0) SetUp();
        gametest::Step(*world);
        ASSERT_TRUE(services->loadedOnce) << "the login started the services";
        for (const Raise& raise : cases[c]) {
            raise(*services);
            // Two frames apart, so the events reach the services at different times and not as one
            // batch.
            gametest::Step(*world, 2);
        }
        // A frame with exactly two finished steps has to turn up: each step adds at least 0.05 s
        // to the wait, which is longer than a frame of 1/30 s, so the second and third cannot
        // finish together.
        bool sawTwo = false;
        // 150 frames are 5 s. The bound turns a bar that hangs into a failed expectation instead
        // of an endless loop.
        for (int frame = 0; frame < 150 && !loader->loadedOnce; ++frame) {
            if (services->currentCount == 2) {
                sawTwo = true;
                EXPECT_FALSE(services->readyForSceneLoad);
            }
            gametest::Step(*world);
        }
        EXPECT_TRUE(sawTwo);
        EXPECT_TRUE(loader->loadedOnce) << "the third step told the splash to go on";
        EXPECT_EQ(services->currentCount, 3);
        EXPECT_TRUE(services->readyForSceneLoad);
    }
    gametest::Step(*world, 10);
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_LVL1");
    // The capture is not renewed by SetUp, so this count covers all the cases, not just the last.
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Splash, EachStepWaitsTheSumOfEveryRandomDelaySoFar) {
    gametest::Step(*world);  // Init: the first step
    float first = services->editorVal;
    EXPECT_GE(first, 0.05f);
    EXPECT_LE(first, 0.2f);
    // Both events come in one frame, and editorVal grows as soon as a step starts. Two delays of
    // 0.05 to 0.2 s each give the range of 0.1 to 0.4 checked below.
    for (int i = 0; i < 2; ++i) services->adSdk().rewardedAdLoaded.Invoke(Unit(*services, i), AdInfo{});
    float third = services->editorVal;
    EXPECT_GE(third - first, 0.1f);
    EXPECT_LE(third - first, 0.4f);
    // The wait counts from here with the whole sum, Init's delay included. With delays of 0.1,
    // 0.05 and 0.2 the third step would finish 0.35 s after this moment; the largest sum is 0.6 s,
    // well inside the 2 s limit.
    double started = world->time().unscaledTime;
    while (!loader->loadedOnce && world->time().unscaledTime < started + 2) gametest::Step(*world);
    double done = world->time().unscaledTime;
    EXPECT_GE(done, started + third - 1e-5) << "the third step waited all three delays";
    // A wait can only end on a frame, so it may run over by up to one frame of 1/30 s; 1e-5 allows
    // for float rounding.
    EXPECT_LT(done, started + third + 1.0 / 30 + 1e-5);
}

TEST_F(Splash, RewardedLoadsAdvanceTheBarOnlyInTheSplashAndFailuresAnywhere) {
    gametest::Step(*world);
    // editorVal rises when a step starts, not when it finishes, so comparing it around an event
    // shows a new step without running a frame.
    float before = services->editorVal;
    services->adSdk().rewardedAdLoaded.Invoke(Unit(*services, 0), AdInfo{Unit(*services, 0), "N"});
    EXPECT_GT(services->editorVal, before) << "a step in the splash";

    world->scenes().LoadScene("HcGame_Port");
    gametest::Step(*world, 2);
    ASSERT_EQ(ServicesManager::Instance(), services) << "kept";
    before = services->editorVal;
    services->adSdk().rewardedAdLoaded.Invoke(Unit(*services, 0), AdInfo{Unit(*services, 0), "N"});
    EXPECT_EQ(services->editorVal, before) << "a reload in a game scene is no start-up step";
    services->adSdk().rewardedAdLoadFailed.Invoke(Unit(*services, 0), AdErrorInfo{2, "none"});
    EXPECT_GT(services->editorVal, before);
}

TEST_F(Splash, DisplayFailuresAndHiddenAdsReloadTheUnitAndRewardsArriveAtTheEndOfTheFrame) {
    ZEB::EventJournal& journal = services->journal();
    const std::string unit = Unit(*services, 2);

    // Since(mark) returns just the events recorded after the mark, which keeps start-up entries
    // out of the comparison.
    uint64_t mark = journal.Mark();
    services->adSdk().rewardedAdDisplayFailed.Invoke(unit, AdErrorInfo{5, "expired"}, AdInfo{unit, "NetA"});
    EXPECT_EQ(sdk->rewardedLoads.back(), unit);
    EXPECT_EQ(servicestest::Describe(journal.Since(mark)),
              std::vector<std::string>{"analytics ad FailedShow RewardedVideo NetA " + unit});

    size_t loads = sdk->rewardedLoads.size();
    mark = journal.Mark();
    services->adSdk().rewardedAdHidden.Invoke(unit, AdInfo{unit, "NetA"});
    EXPECT_EQ(sdk->rewardedLoads.size(), loads + 1);
    // A hidden ad loads its unit again but leaves no journal entry, unlike a failed display, which
    // does both.
    EXPECT_EQ(journal.Since(mark).size(), 0u);

    int rewards = 0;
    services->adCallBack = [&rewards] { ++rewards; };
    mark = journal.Mark();
    // The analytics entry is written during the event itself, while the callback waits for the
    // frame to be stepped.
    services->adSdk().rewardedAdReceivedReward.Invoke(unit, AdInfo{unit, "NetA"});
    EXPECT_EQ(servicestest::Describe(journal.Since(mark)),
              std::vector<std::string>{"analytics ad RewardReceived RewardedVideo NetA " + unit});
    EXPECT_EQ(rewards, 0) << "not before the end of the frame";
    gametest::Step(*world);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Splash, RewardedVideosGrantAtOnceAndPlacementsMapToTheirUnits) {
    int granted = 0;
    services->ShowRewardedVideo([&granted] { ++granted; }, "C", "RV_CoinChest");
    EXPECT_EQ(granted, 1) << "in the caller's frame, without a video";
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "RV_CoinChest"));

    // The scene's units, as configured: every placement has its own unit, the Android id is the active one.
    services->rewardedUnits = gametest::Table<std::vector<ZEB::AdConfig>>("tables/ad_units.json");
    services->SortIDs();
    ASSERT_EQ(services->activeRewardedUnits.size(), 10u);
    // Looks up each unit both ways, from placement to id and from id back to placement. Two
    // placements sharing one id would fail the way back.
    for (const ZEB::AdConfig& unit : services->rewardedUnits) {
        EXPECT_EQ(services->GetRewardedAdUnitIdViaPlacementName(unit.placementName), unit.adIdAndroid);
        const ZEB::ActiveAdConfig* byId = services->GetRewardedAdUnitObjectViaAdUnitId(unit.adIdAndroid);
        ASSERT_NE(byId, nullptr);
        EXPECT_EQ(byId->placementName, unit.placementName);
    }
    EXPECT_EQ(services->activeBan, services->bannerAndroid);

    // An unknown placement still yields a usable id, the configured fallback, but no unit object.
    // The fallback is not in the table either, so callers of the object lookups must expect null.
    std::string fallback = services->GetRewardedAdUnitIdViaPlacementName("RV_NoSuchPlacement");
    EXPECT_EQ(fallback, ZEB::ServicesConfig::Load().fallbackRewardedAdUnitId);
    EXPECT_TRUE(std::regex_match(fallback, std::regex("[0-9a-f]{16}"))) << fallback;
    EXPECT_EQ(services->GetRewardedAdUnitObjectViaPlacementName("RV_NoSuchPlacement"), nullptr);
    EXPECT_EQ(services->GetRewardedAdUnitObjectViaAdUnitId(fallback), nullptr);
}

TEST_F(Splash, TheUnsubscribedStartUpHandlerCreatesTheBannerAndLoadsEverything) {
    ZEB::SdkConfiguration configuration{true};
    // Called directly and before the first frame in which the login would start the services, so
    // the loads and the loading-bar step seen below come from this handler alone.
    services->OnAdSdkInitialized(configuration);
    EXPECT_EQ(sdk->bannerUnit, services->bannerAndroid);
    EXPECT_EQ(sdk->bannerColor, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(sdk->rewardedLoads.size(), 3u);
    EXPECT_EQ(sdk->interstitialLoads.size(), services->activeInterstitialUnits.size());
    EXPECT_TRUE(services->initialized);
    EXPECT_GT(services->editorVal, 0.0f) << "one loading-bar step";
}

TEST(ServicesClock, TheAdIntervalRunsOnUnscaledTimeOnceTheSdkIsUpAndStopsAtTheMinimum) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    ServicesManager* services = engine::CreateObject("Services")->AddComponent<ServicesManager>();
    // Two seconds of frames on a bare component, without splash or login, must leave the clock at
    // zero.
    gametest::Step(*world, 60);
    EXPECT_EQ(services->currentIntervalTime, 0) << "not before the SDK is up";

    services->initialized = true;
    engine::Time::SetTimeScale(0.5f);
    // At time scale 0.5 these 900 frames are 30 s unscaled but only 15 s of game time, so the
    // value below tells the two clocks apart.
    gametest::Step(*world, 900);  // 30 s of frames
    EXPECT_NEAR(services->currentIntervalTime, 30, 0.1);
    EXPECT_FALSE(services->canShowAd);
    // Now 61 s have passed since the SDK came up. The exact equality holds only because the clock
    // is held at the minimum instead of running on.
    gametest::Step(*world, 930);
    EXPECT_EQ(services->currentIntervalTime, services->minAdInterval);
    EXPECT_TRUE(services->canShowAd);

    services->ResetAdCounters();
    EXPECT_EQ(services->currentIntervalTime, 0);
    EXPECT_FALSE(services->canShowAd);
}
