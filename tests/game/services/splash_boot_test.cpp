// The start of the game from build index 0 on the real data: splash, back-end login, services start-up,
// loading bar, the stored scene; consent on the first launch only; one Init and one login per process; the
// 10 s way out when the back end fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "engine/util/log.h"
#include "engine/util/random.h"
#include "game/services/services_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/save/backend_login_manager.h"
#include "src/services/analytics.h"
#include "src/services/backend.h"

using servicestest::Boot;
using servicestest::BootToGame;

namespace {

// The cast to a reference throws if another ad SDK is in use. The object belongs to the current
// services, so call this again after a restart rather than keeping the result.
ZEB::StandInAdSdk& StandIn() { return dynamic_cast<ZEB::StandInAdSdk&>(ZEB::ServicesManager::Instance()->adSdk()); }

/// The rewarded units in the order their loaded events came.
std::vector<std::string> LoadedOrder(const engine::LogCapture& log) {
    std::vector<std::string> order;
    // The prefix "Rewarded unit " is 14 characters long and the id after it 16, so "Rewarded unit
    // 00000000000000f1 loaded from NetA" gives "00000000000000f1". A changed log text or id length
    // breaks this.
    for (const engine::LogRecord& r : log.Lines())
        if (r.text.rfind("Rewarded unit ", 0) == 0 && r.text.find(" loaded from ") != std::string::npos)
            order.push_back(r.text.substr(14, 16));
    return order;
}

}  // namespace

TEST(SplashBoot, AFreshBootReachesTheStoredSceneAfterTheLoadingBarStepsWhateverTheirOrder) {
    std::set<std::vector<std::string>> orders;
    // Fixed seeds keep the random answer delays repeatable. Log and session are new for each seed,
    // so LoadedOrder sees the events of one boot only.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::LogCapture log;
        gametest::Session session;
        engine::GlobalRandom().Seed(seed);
        Boot boot = BootToGame(session);
        EXPECT_EQ(boot.scene, "HcGame_LVL1") << "a fresh install starts on the first island";
        // A value of -1 means the services never reported ready; the frame difference below would
        // then mean nothing, hence the assert.
        ASSERT_GT(boot.readyFrame, 0);
        // The number of steps needed follows the table of units: ten here, three in the tests that
        // set up three units.
        EXPECT_EQ(boot.stepsAtReady, 10) << "one step per rewarded unit";
        EXPECT_GT(boot.fillAtReady, 0.0f) << "the bar moved with the steps";
        EXPECT_LE(boot.firstGameFrame - boot.readyFrame, 30) << "the island's first frame follows the last step";
        EXPECT_NE(ZEBGameManager::Instance()->pc.get(), nullptr) << "the island started";
        EXPECT_EQ(log.Errors(), 0);
        orders.insert(LoadedOrder(log));
    }
    // Guards the test itself: if all seeds gave one order, the loop would prove nothing about
    // other orders.
    EXPECT_GT(orders.size(), 1u) << "the units answered in different orders";

    gametest::Session session;
    // Stored before the boot, because the splash picks its target scene from the store.
    session.Do(R"({"cmd":"store_set","key":"SCENE_TO_LOAD_AFTER_SPLASH_SCREEN","value":"HcGame_Port"})");
    EXPECT_EQ(BootToGame(session).scene, "HcGame_Port") << "the stored scene";
}

// The save folder is the player's: whatever sits where the game keeps its identity files, the boot says what
// is wrong and goes on to the game, leaving the odd entry as it is.
TEST(SplashBoot, ADirectoryOrAFifoWhereTheIdentityFilesBelongIsSaidAndTheGameStillStarts) {
    struct Case {
        const char* file;
        bool fifo;
        const char* error;
    };
    const Case cases[] = {
        {ZEB::kDeviceIdFile, false, "device-id is a directory, not a file; this session uses a new device id"},
        {ZEB::kDeviceIdFile, true, "device-id is a FIFO, not a file; this session uses a new device id"},
        {ZEB::LocalBackend::kAccountsFile, false, "backend-accounts.json is a directory, not a file"},
        {ZEB::LocalBackend::kAccountsFile, true, "backend-accounts.json is a FIFO, not a file"},
        // Written, not read: a FIFO there would hold the first event until something read it.
        {ZEB::EventJournal::kFile, true, "analytics.jsonl is a FIFO, not a file; events are kept in memory only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " as a directory"));
        engine::LogCapture log;
        gametest::Session session;
        // The entry is put in place after the session has its save folder and before the boot
        // looks for the files.
        const std::filesystem::path odd = session.saveDir() / c.file;
        // Opening a FIFO for reading normally blocks until a writer comes, and none comes here. A
        // boot that opened the path without checking its kind would hang instead of failing.
        if (c.fifo)
            ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(odd);
        Boot boot = BootToGame(session);
        EXPECT_EQ(boot.scene, "HcGame_LVL1") << "the game starts anyway";
        // Exactly one: the message must be there, but not be repeated on later accesses in the
        // same boot.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
        EXPECT_EQ(c.fifo ? std::filesystem::is_fifo(odd) : std::filesystem::is_directory(odd), true) << "left as it is";
    }
}

TEST(SplashBoot, ASecondLoadOfTheSplashInOneProcessReachesTheGameAgain) {
    engine::LogCapture log;
    gametest::Session session;
    ASSERT_EQ(BootToGame(session).scene, "HcGame_LVL1");
    session.Step(150);  // every start-up step has reported: the kept services have nothing more to say
    // The limit of 60 frames is 2 s, well below the 10 s way out, so only a bar that really
    // completes can reach the island in time.
    Boot again = BootToGame(session, 60);
    EXPECT_EQ(again.scene, "HcGame_LVL1") << "the bar must not hang at 0.00 %";
    EXPECT_NE(ZEBGameManager::Instance()->pc.get(), nullptr) << "the island started";
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Logging in to the back end"), 1) << "the kept login stays in";
    EXPECT_EQ(log.Errors(), 0);
}

TEST(SplashBoot, TheConsentDialogIsShownOnTheFirstLaunchOnly) {
    engine::LogCapture log;
    gametest::Session session;
    session.Do(R"({"cmd":"load_scene"})");
    // 15 frames are 0.5 s: late enough for the dialog to be up, early enough that it is not yet
    // dismissed. The next 15 frames bring the dismissal.
    session.Step(15);  // the SDK answers 0.25 s after the login
    EXPECT_EQ(StandIn().consentDialogsShown, 1);
    EXPECT_EQ(session.Stored("consentShown").Get("value").AsInt(), 1) << "stored as soon as it is shown";
    EXPECT_FALSE(ZEB::ServicesManager::Instance()->consentDone) << "not answered yet";
    session.Step(15);
    EXPECT_TRUE(ZEB::ServicesManager::Instance()->consentDone) << "dismissed";

    session.Restart();
    session.Do(R"({"cmd":"load_scene"})");
    session.Step(30);
    EXPECT_EQ(StandIn().consentDialogsShown, 0);
    EXPECT_TRUE(ZEB::ServicesManager::Instance()->consentDone) << "answered on an earlier launch";
    EXPECT_EQ(log.Errors(), 0);
}

TEST(SplashBoot, ASecondInitOrLoginDoesNothing) {
    engine::LogCapture log;
    gametest::Session session;
    session.Do(R"({"cmd":"load_scene"})");
    // Two seconds let the first login and Init finish, so that the values taken next are at rest.
    session.Step(60);
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    BackendLoginManager* login = BackendLoginManager::Instance();
    ASSERT_TRUE(services && login);
    ASSERT_TRUE(login->isLoggedIn);
    float steps = services->editorVal;
    bool consent = services->consentDone;
    size_t loads = StandIn().rewardedLoads.size();

    session.Call("/Services", "ServicesManager", "Init");
    session.Call("/Login", "BackendLoginManager", "Login");
    // Run on before comparing, since a second start would show its loads and its consent answer
    // only after the SDK's delays.
    session.Step(60);
    EXPECT_EQ(StandIn().initializeCalls, 1);
    EXPECT_EQ(StandIn().rewardedLoads.size(), loads);
    EXPECT_EQ(services->editorVal, steps) << "no loading-bar step";
    EXPECT_EQ(services->consentDone, consent);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Logging in to the back end"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Services: starting the ad SDK"), 1);
}

TEST(SplashBoot, WithTheBackEndFailingTheSplashLoadsTheGameAfterTenSecondsAndSaysWhy) {
    engine::LogCapture log;
    // Must come before the session, which takes its back end from the environment when it starts.
    // Being destroyed after the session, it also stays in force for the session's whole life.
    servicestest::BackendSwitch failing("failing");
    gametest::Session session;
    session.Do(R"({"cmd":"load_scene"})");
    session.Step(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ServiceUnavailable"), 1) << "the failed login is logged";
    EXPECT_FALSE(BackendLoginManager::Instance()->isLoggedIn);
    // Together with the two frames above this makes 297 frames, just under 10 s; the 15 frames
    // further down bring it to 312, or 10.4 s.
    session.Step(295);  // 9.9 s
    EXPECT_EQ(session.runner().world().scenes().activeSceneName(), "HcGame_Splash");
    EXPECT_FALSE(ZEB::ServicesManager::Instance()->loadedOnce) << "the services never started";

    session.Step(15);
    EXPECT_EQ(session.runner().world().scenes().activeSceneName(), "HcGame_LVL1");
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "without the services after 10 s: the back-end login failed"));
    // Still the login's single error: giving up on the services is logged as a warning.
    EXPECT_EQ(log.Errors(), 1);

    // Rewarded buttons need no SDK: the revive button still revives, in the frame of the click.
    session.Step(20);
    ZEBGameManager* gm = ZEBGameManager::Instance();
    gm->OnPlayerDied();
    session.Step(20);
    // A Ref and not a raw pointer: once the fallen officer is destroyed the Ref reads as null,
    // whereas a stale address might be reused by the new officer and make the two look equal.
    engine::Ref<PlayerControllerBase> fallen(gm->pcBase.get());
    session.Click("/HUD/Views/DeathView/Panel/ReviveButton");
    ASSERT_TRUE(gm->pcBase);
    EXPECT_NE(gm->pcBase.get(), fallen.get()) << "a new officer at once";
    EXPECT_FALSE(gm->pcBase->playerHealth->isDead);
}

TEST(SplashBoot, TheSameDeviceKeepsItsAccountAcrossLaunchesAndResetsAndANewDeviceGetsANewOne) {
    engine::LogCapture log;
    gametest::Session session;
    // Restarts, boots as far as the login and returns the result by value, because the login
    // manager does not outlive the next restart. Without a manager the expectation fails and an
    // empty result comes back.
    auto launch = [&session] {
        session.Restart();
        session.Do(R"({"cmd":"load_scene"})");
        session.Step(2);
        BackendLoginManager* login = BackendLoginManager::Instance();
        EXPECT_TRUE(login && login->isLoggedIn);
        return login ? login->loginResult : ZEB::LoginResult{};
    };
    ZEB::LoginResult first = launch();
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_EQ(first.playerId.size(), 16u);
    EXPECT_EQ(BackendLoginManager::Instance()->playerBackendId, first.playerId);

    session.Load("HcGame_Reset");
    session.Step(35);  // 1.1 s: the full reset has cleared the store and not yet gone back to the splash
    EXPECT_FALSE(session.Stored("consentShown").Get("exists").AsBool());
    ZEB::LoginResult again = launch();
    // The account survives the full reset because it hangs on the device id and the accounts file,
    // not on the store that was cleared.
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_FALSE(again.newlyCreated);

    std::string saves = session.runner().config().saveDir;
    // remove() returns false for a missing file, so the assert also shows that the reset left
    // device-id in place. The accounts file stays, and only the device looks new.
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(saves) / "device-id"));
    ZEB::LoginResult otherDevice = launch();
    EXPECT_TRUE(otherDevice.newlyCreated);
    EXPECT_NE(otherDevice.playerId, first.playerId);
    EXPECT_EQ(log.Errors(), 0);
}
