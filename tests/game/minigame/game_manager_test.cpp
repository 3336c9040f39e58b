// The minigame manager's start, win and loss sequences, the braking of the police car, and the pickups it
// counts.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/data/key_value_store.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "game/minigame/minigame_world.h"
#include "src/minigame/minigame_pickup.h"
#include "src/player/fx_manager.h"

using minigametest::kLane;

namespace {

// Tests that check canvas objects or scene changes load the real chase scene through LoadChase();
// the others put together a bare world from AddManager(), AddRig() and AddPolice(), where they
// control what stands on the road.
class Manager : public minigametest::MinigameWorld {
protected:
    void LoadChase() {
        world->scenes().LoadScene("HcGame_CarChase");
        // The manager is looked up after two frames, so the tests start from a scene that is
        // already running.
        Step(2);
        gm = FindTagged<GameManager>(GameManager::kTag);
        ASSERT_NE(gm, nullptr);
    }
    // The lookup has to find inactive objects too, because several tests ask for texts and effects
    // that are hidden.
    static engine::SceneObject& At(const char* path) {
        engine::SceneObject* o = engine::World::Current().graph().FindByPath(path, nullptr);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Refers to the manager of the current scene or world; after a reload it must be looked up
    // again.
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(Manager, TheStartHidesTheTextsAndTheWinButtonWhoseOnlyActionLoadsTheWinScene) {
    LoadChase();
    for (const char* hidden : {"/MinigameManager/Canvas/FailText", "/MinigameManager/Canvas/RestartingText", "/MinigameManager/Canvas/WinButton",
                               "/MinigameManager/Canvas/WinEffect", "/MinigameManager/Canvas/LoseEffect"})
        EXPECT_FALSE(At(hidden).activeSelf()) << hidden;
    // With a single listener, the scene change after the click below can be put down to that one
    // action.
    EXPECT_EQ(gm->onWinButton->listenerCount(), 1u);
    EXPECT_EQ(gm->minigamePickupsCollected, 0);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // The coroutine runs up to its first wait inside this call, so the win button is visible
    // without stepping a frame.
    gm->StartCoroutine(gm->Win());
    EXPECT_TRUE(At("/MinigameManager/Canvas/WinButton").activeSelf());
    EXPECT_TRUE(gm->onWinButton->Click());
    // The new scene becomes the active one during the next frame, not inside Click().
    Step();
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Port");
}

TEST_F(Manager, AWinHidesTheTrafficButTheThiefAndTheHintsStopsThePlayerAndShowsTheWinButton) {
    LoadChase();
    // Gives the traffic time to appear; the test needs a thief car to tell apart from the rest.
    StepSeconds(0.5);
    auto* cc = FindTagged<CarsController>(CarsController::kTag);
    ASSERT_TRUE(cc->thiefCar);
    auto* police = FindTagged<PoliceCar>(PursuitCar::kPlayerTag);
    gm->StartCoroutine(gm->Win());
    EXPECT_TRUE(gm->_win);
    // The thief is expected to stay active and the other cars to be hidden, all in one comparison.
    for (const auto& car : cc->cars) EXPECT_EQ(car->object().activeSelf(), car == cc->thiefCar.get());
    EXPECT_FALSE(At("/MinigameManager/Canvas/SwipeHint").activeSelf());
    EXPECT_FALSE(At("/MinigameManager/Canvas/LeaveButton").activeSelf());
    EXPECT_FALSE(police->isInputEnabled);
    EXPECT_FALSE(police->particles->IsPlaying());
    EXPECT_TRUE(At("/MinigameManager/Canvas/WinEffect").activeSelf());
    EXPECT_TRUE(At("/MinigameManager/Canvas/WinButton").activeSelf());
    EXPECT_FALSE(At("/MinigameManager/Canvas/FailText").activeSelf());
}

TEST_F(Manager, ALossReloadsTheMinigame2SecondsOfScaledTimeAfterItBegins) {
    LoadChase();
    // At half speed a frame of 1/30 s is 1/60 s of game time. Waits measured in real time would
    // end after half as many frames and fail the checks below.
    engine::Time::SetTimeScale(0.5f);
    // Turns false once the manager is destroyed, which shows the reload; the plain pointer could
    // not be tested afterwards.
    engine::Ref<GameManager> old(gm);
    gm->StartCoroutine(gm->Lose());
    EXPECT_TRUE(gm->_lose);
    EXPECT_TRUE(At("/MinigameManager/Canvas/FailText").activeSelf());
    EXPECT_TRUE(At("/MinigameManager/Canvas/LoseEffect").activeSelf());
    EXPECT_FALSE(FindTagged<PoliceCar>(PursuitCar::kPlayerTag)->isInputEnabled);
    // The restart text appears after 0.5 s, which is 30 frames at this speed: 29 are too few and
    // the next one shows it.
    Step(29);  // 0.483 s of game time
    EXPECT_FALSE(At("/MinigameManager/Canvas/RestartingText").activeSelf());
    Step();
    EXPECT_TRUE(At("/MinigameManager/Canvas/RestartingText").activeSelf());
    // 30 + 89 frames make 119 / 60 = 1.983 s, one frame before the reload at 2 s.
    Step(89);  // 1.983 s
    EXPECT_TRUE(old);
    Step();  // 2.0 s: 4 s of real time at half speed
    EXPECT_FALSE(old);
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_CarChase");
    ASSERT_NE(FindTagged<GameManager>(GameManager::kTag), nullptr);
    EXPECT_FALSE(FindTagged<GameManager>(GameManager::kTag)->_lose) << "a fresh attempt";
}

TEST_F(Manager, ALossAfterAWinOnlyBrakesTheCarAndHidesItsParticles) {
    LoadChase();
    gm->StartCoroutine(gm->Win());
    auto* police = FindTagged<PoliceCar>(PursuitCar::kPlayerTag);
    // The win has already stopped the particles, so they are started again to make the effect of
    // Lose() visible.
    police->ShowParticles();
    engine::Ref<GameManager> kept(gm);
    gm->StartCoroutine(gm->Lose());
    EXPECT_FALSE(police->particles->IsPlaying());
    EXPECT_FALSE(gm->_lose);
    EXPECT_FALSE(At("/MinigameManager/Canvas/FailText").activeSelf());
    // Longer than the 2 s after which an ordinary loss reloads the scene.
    StepSeconds(3);
    EXPECT_TRUE(kept) << "no reload";
    EXPECT_GT(police->rg->drag, 0);
}

TEST_F(Manager, BrakingRaisesThePoliceCarsDragBy15PerSecondAtTheEndOfEachFrameUntilItPasses100) {
    gm = AddManager();
    AddRig();
    PoliceCar* police = AddPolice<PoliceCar>({kLane, 0, 0});
    Step();
    gm->StartCoroutine(gm->SlowDownPoliceCar());
    // Still 0 straight after the start, because the first increase waits for the end of a frame.
    EXPECT_EQ(police->rg->drag, 0);
    int frames = 0;
    // The frame limit keeps the test from hanging if the drag never passes 100.
    while (police->rg->drag <= 100 && frames < 1000) {
        float before = police->rg->drag;
        Step();
        ++frames;
        EXPECT_FLOAT_EQ(police->rg->drag - before, 0.5f) << frames;
    }
    // Each frame adds 15 / 30 = 0.5. After 200 frames the drag is exactly 100, which has not
    // passed the limit, so a 201st frame takes it to 100.5.
    EXPECT_EQ(frames, 201);
    // Another second without change shows that the braking has ended.
    Step(30);
    EXPECT_FLOAT_EQ(police->rg->drag, 100.5f);
}

TEST_F(Manager, ThreePickupsAndAWinStoreThreeAndALossStoresNothing) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        // Starts the pass afresh, so the count stored by the win is not there when the loss is
        // checked.
        SetUp();
        gm = AddManager();
        AddRig();
        AddPolice<PoliceCarMinigame1>({-kLane, 0, 0});
        // The car starts at z = 0 and drives towards negative z, so it meets these three in turn;
        // the fourth lies in the other lane.
        for (float z : {-10.0f, -22.0f, -34.0f})
            engine::Instantiate(engine::TemplateRef{"minigame_pickup"}, {-kLane, 1, z}, engine::Quat::Identity());
        engine::Instantiate(engine::TemplateRef{"minigame_pickup"}, {kLane, 1, -16}, engine::Quat::Identity());
        StepSeconds(2.5);
        EXPECT_EQ(gm->minigamePickupsCollected, 3) << "the other lane's pickup stays";
        EXPECT_EQ(engine::FindObjectsOfType<MinigamePickup>().size(), 1u);
        gm->StartCoroutine(win ? gm->Win() : gm->Lose());
        engine::KeyValueStore& store = world->store();
        // Checked without a step in between, so Win() has to store the count before its first
        // wait.
        EXPECT_EQ(store.HasKey(kPickupKey), win);
        // The default of -1 separates a missing key from a stored count of 0.
        EXPECT_EQ(store.GetInt(kPickupKey, -1), win ? 3 : -1);
    }
}

TEST_F(Manager, APickupSpinsFliesShrinkingToWhereTheCarWasAndCountsWithAPulseAndItsSound) {
    // The second pass leaves out effects and haptics: the pickup must still fly, disappear and be
    // counted, just without sound or pulse.
    for (bool withManagers : {true, false}) {
        SCOPED_TRACE(withManagers ? "effects and haptics present" : "both absent");
        SetUp();
        engine::AudioClipRef sound = world->audio().clips().Add(engine::AudioClip{"BadgePickup", 0.4f});
        if (withManagers) {
            gm = AddManager();
            auto* fx = engine::CreateObject("FX")->AddComponent<FXManager>();
            fx->audioSource = {"audio_one_shot"};
            fx->badgePickupSound = sound;
        } else {
            gm = Tagged("MinigameManager", GameManager::kTag)->AddComponent<GameManager>();
        }
        AddRig();
        PoliceCarMinigame1* police = AddPolice<PoliceCarMinigame1>({-kLane, 0, 0});
        engine::SceneObject* o =
            engine::Instantiate(engine::TemplateRef{"minigame_pickup"}, {-kLane, 1, -12}, engine::Quat::Identity());
        // The pickup destroys itself when it arrives, and this reference turning false is what
        // ends the second loop.
        engine::Ref<MinigamePickup> pickup(o->GetComponent<MinigamePickup>());
        Step();
        float spin = pickup->transform().localEulerAngles().z;
        Step();
        // The speed is per second, so one frame turns the pickup by a thirtieth of it.
        EXPECT_NEAR(pickup->transform().localEulerAngles().z - spin, pickup->rotationSpeed / 30, 1e-3);

        engine::Vec3 start = pickup->transform().position();
        // Shared by both loops: up to 60 frames to reach the pickup, and 120 for approach and
        // flight together.
        int frame = 0;
        while (pickup->confettiFX->playCount == 0 && frame++ < 60) Step();
        ASSERT_EQ(pickup->confettiFX->playCount, 1);
        // Taken right after the touching frame, because the car drives on while the pickup keeps
        // flying to this spot.
        engine::Vec3 touched = police->transform().position();
        EXPECT_EQ(world->audio().log().Count("BadgePickup"), withManagers ? 1 : 0);
        // The flight lasts 1 / transitionSpeed s, ten frames at 3 per second, the first flown at the end of the
        // touching frame; it heads for where the car was.
        std::vector<float> scales;
        engine::Vec3 last;
        while (pickup && frame++ < 120) {
            // The touch alone does not count; the total rises when the flight ends.
            EXPECT_EQ(gm->minigamePickupsCollected, 0);
            scales.push_back(pickup->transform().localScale().x);
            last = pickup->transform().position();
            Step();
        }
        ASSERT_FALSE(pickup);
        // The first sample follows the first of the ten flight frames and the ninth follows the
        // ninth; the tenth frame destroys the pickup before it can be sampled.
        ASSERT_EQ(scales.size(), 9u);
        for (size_t i = 1; i < scales.size(); ++i) EXPECT_LT(scales[i], scales[i - 1]);
        // The last sampled position belongs to nine of ten frames, hence 0.9 of the way from the
        // start to the touching point.
        engine::Vec3 nineTenths = engine::Vec3::LerpUnclamped(start, touched, 0.9f);
        EXPECT_LT(engine::Vec3::Distance(last, nineTenths), 0.5f) << "within one physics step of the car";
        EXPECT_EQ(gm->minigamePickupsCollected, 1);
        std::vector<HapticPreset> pulses = HapticsManager::Recorder().played;
        EXPECT_EQ(pulses, withManagers ? std::vector<HapticPreset>{HapticPreset::LightImpact} : std::vector<HapticPreset>{});
    }
}
