// The first island's area missions and crime rate: the segmented bar's layout, the missions' clamp, the slider's
// words and colours, the harbour's gate on the save store's own record, and the feeder that turns kills, badges
// handed in and purchases into missions and crime rate, saved across a restart. Also the debugging task slider.
#include <gtest/gtest.h>

#include "engine/data/key_value_store.h"
#include "engine/ui/slider.h"
#include "engine/world/api.h"
#include "game/missions/missions_support.h"
#include "src/game/game_events.h"
#include "src/game/task_manager.h"
#include "src/missions/crime_rate_feeder.h"
#include "src/missions/mission_progress_bar.h"
#include "src/missions/mission_progress_slider.h"
#include "src/missions/test_task_slider.h"
#include "src/npc/npc.h"
#include "src/poi/shop_item_database.h"
#include "src/save/persistent_data_manager.h"

namespace {

// Works on the live objects of the loaded island scene. Tests either set the bar, slider or area
// record directly, or raise game events and let the missions move, and with them the record, the
// slider and the bar. Displays that settle over some frames are read after a Run. The manager and
// the save store share one area record, so a write through one shows in the other. A second Start
// on the same save folder replaces the world and acts as a restart.
GameMissionData Mission(const char* id, int current, int max) { return GameMissionData{id, current, max}; }

// The accessors look their object up on each call, so they stay usable after a second Start, while
// a reference kept from the earlier world does not.
class AreaMissions : public missionstest::IslandTest {
protected:
    void SetUp() override { Start(); }
    static MissionProgressBar& Bar() { return *Missions().bar; }
    static MissionProgressSlider& Slider() { return *Missions().slider; }
    static AreaProgress& Record() { return *PersistentDataManager::Instance()->GetProgressForArea("Area1"); }
    static int Progress(const char* mission) { return Missions().GetGameMission("Area1", mission)->currentProgress; }
    static int Max(const char* mission) { return Missions().GetGameMission("Area1", mission)->maxProgress; }
};

}  // namespace

TEST_F(AreaMissions, TheBarsSegmentsAreTheirMissionsShareOfItsWidth) {
    ASSERT_EQ(Bar().maxSlidersWidth, 600);
    ASSERT_EQ(Bar().maxSliders, 3);
    // The maxima add up to 5 + 10 + 5 = 20, so 600 px give 30 px per point. Pins stand at the
    // running sum of maxima (5, 15, 20 points: 150, 450, 600 px), and fills are the current
    // progress (0, 4, 5 points: 0, 120, 150 px).
    std::vector<GameMissionData> missions = {Mission("a", 0, 5), Mission("b", 4, 10), Mission("c", 5, 5)};
    Bar().Init(missions);
    EXPECT_FLOAT_EQ(Bar().pxPerProgress, 30);
    const float pins[] = {150, 450, 600}, fills[] = {0, 120, 150};
    for (size_t i = 0; i < 3; ++i) {
        const ProgSliderComponent& segment = Bar().sliderComponents[i];
        EXPECT_FLOAT_EQ(segment.pin->anchoredPosition().x, pins[i]) << i;
        EXPECT_FLOAT_EQ(segment.sliderImg->sizeDelta().x, fills[i]) << i;
        EXPECT_TRUE(segment.pin->object().activeSelf());
    }
    missions[0].currentProgress = 2;
    Bar().Refresh(missions);
    // The new fill, 2 points of 30 px, is read after nine frames, not straight after Refresh.
    Run(0.3);
    EXPECT_FLOAT_EQ(Bar().sliderComponents[0].sliderImg->sizeDelta().x, 60);
    EXPECT_EQ(Bar().sliderComponents[1].label->text, "4/10");

    // Laying out fewer missions must also hide pins that the three-mission layout above had shown.
    Bar().Init({Mission("a", 1, 4), Mission("none", 0, 0)});
    EXPECT_TRUE(Bar().sliderComponents[0].pin->object().activeSelf());
    EXPECT_FALSE(Bar().sliderComponents[1].pin->object().activeSelf()) << "a maximum of 0";
    EXPECT_FALSE(Bar().sliderComponents[2].pin->object().activeSelf()) << "no mission";
    EXPECT_EQ(log.Errors(), 0);

    // A bar nobody laid out, and missions without maxima: the bar says so instead of dividing by 0.
    MissionProgressBar* loose = engine::CreateObject("LooseBar")->AddComponent<MissionProgressBar>();
    loose->Refresh({});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, MissionProgressBar::kNotInitialisedError), 1);
    // The error count is cumulative: one from the loose bar, and one more from this Init and
    // Refresh together.
    Bar().Init({Mission("a", 0, 0)});
    Bar().Refresh({Mission("a", 0, 0)});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, MissionProgressBar::kNotInitialisedError), 2);
    EXPECT_FLOAT_EQ(Bar().sliderComponents[0].sliderImg->sizeDelta().x, 0);
}

TEST_F(AreaMissions, AMissionMovesWithinZeroAndItsMaximumAndIsSaved) {
    struct Case {
        int current, added, expected;
    };
    // Sums are held to 0..10, so 8 + 7 gives 10 and 3 - 5 gives 0. A negative start ends at 0 even
    // when the sum would be positive: -2 + 5 gives 0, not 3. The row 4 + 1 must stay last, because
    // the saved text is searched for its result, 5.
    for (const Case& c : {Case{8, 7, 10}, Case{10, 1, 10}, Case{3, -5, 0}, Case{-2, 5, 0}, Case{4, 1, 5}}) {
        GameMissionData& m = *Missions().GetGameMission("Area1", "jail_badges");
        m.maxProgress = 10;
        m.currentProgress = c.current;
        Missions().AddToMissionProgress("Area1", "jail_badges", c.added);
        EXPECT_EQ(m.currentProgress, c.expected) << c.current << " + " << c.added;
    }
    // The search relies on the id being written directly before the progress.
    EXPECT_NE(engine::Store().GetString("missionData_Area1", "").find(R"({"missionId":"jail_badges","currentProgress":5)"),
              std::string::npos);
    Missions().AddToMissionProgress("Area1", "no_such_mission", 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "area \"Area1\" has no mission \"no_such_mission\""));
    EXPECT_EQ(Missions().GetMissionsForArea("Port"), nullptr);
}

TEST_F(AreaMissions, TheSliderSaysHowSafeTheAreaIsInWordsAndColours) {
    MissionProgressSlider& slider = Slider();
    struct Case {
        float progress;
        const char* word;
        engine::Color ground;
    };
    // Both limits belong to the outer words: 60 is already "High" and 20 is still "Low", with
    // "Med" strictly between. The word rates safety and the colour names rate crime, so "High"
    // goes with lowCrimeColor.
    for (const Case& c : {Case{60, "High", slider.lowCrimeColor}, Case{20, "Low", slider.highCrimeColor},
                          Case{20.5f, "Med", slider.midCrimeColor}, Case{59.9f, "Med", slider.midCrimeColor},
                          Case{100, "High", slider.lowCrimeColor}, Case{-5, "Low", slider.highCrimeColor}}) {
        SCOPED_TRACE(c.progress);
        AreaProgress ap{"Area1", "crimeRate", c.progress, 10, 100, false};
        slider.Init(ap, false);
        Run(0.6);
        EXPECT_EQ(slider.titleCrLabel->text, c.word);
        EXPECT_EQ(slider.titleBgImg->color, c.ground);
        EXPECT_FLOAT_EQ(slider.prog->value(), std::max(c.progress, 0.0f));
        EXPECT_FLOAT_EQ(slider.prog->maxValue(), 100);
        EXPECT_GE(ap.currentProgress, 0) << "a negative progress is set to 0 in the record";
    }
    // The mixed spellings show that ids are matched without regard to case.
    for (auto [id, title] : {std::pair{"Area1", "Village"}, {"area2", "Town"}, {"AREA3", "Fort"}}) {
        AreaProgress ap{id, "crimeRate", 10, 10, 100, false};
        slider.Init(ap, false);
        EXPECT_EQ(slider.titleAreaLabel->text, title);
    }
    // Depends on the loop above ending with AREA3, whose title is the one left standing.
    AreaProgress port{"Port", "crimeRate", 10, 10, 100, false};
    slider.Init(port, false);
    EXPECT_EQ(slider.titleAreaLabel->text, "Fort") << "other ids leave the title as it was";
}

TEST_F(AreaMissions, TheHarbourGateIsTheSaveStoresOwnRecordAtOneHundred) {
    EXPECT_EQ(&Missions().CurrentAreaProgress(), &Record()) << "one object";
    // Going back to 10 after 100 shows that the gate follows the present value and does not stay
    // open once reached.
    for (auto [progress, open] : {std::pair{99.9f, false}, {100.0f, true}, {10.0f, false}}) {
        Record().currentProgress = progress;
        EXPECT_EQ(Missions().IsCROKayForTransition(), open) << progress;
        EXPECT_EQ(Record().IsClearedForTransition(), open) << progress;
    }
}

TEST_F(AreaMissions, KillsBadgesAndPurchasesClearTheAreaToExactlyOneHundredAndTheRecordIsKept) {
    // The thug is just the argument of the kill event, so the same one can be reported many times.
    NPC& thug = *gametest::At<NPC>("/Thug_1/Criminal");
    GameEvents& events = GameEvents::Get();
    const UpgradeItem item;
    const UpgradeLevel level;
    // Maxima are read from the loaded missions, so the expected figures follow the data. The sum
    // is a float to keep the division below from truncating.
    const int criminals = Max("catch_criminals"), badges = Max("jail_badges"), upgrades = Max("buy_upgrades");
    const float total = static_cast<float>(criminals + badges + upgrades);
    EXPECT_FLOAT_EQ(Record().currentProgress, 10) << "the starting progress";
    events.npcKilled.Invoke(thug);
    events.badgeExchanged.Invoke();
    events.upgradeBought.Invoke(item, level, false);
    EXPECT_EQ(Progress("catch_criminals"), 1);
    EXPECT_EQ(Progress("jail_badges"), 1);
    EXPECT_EQ(Progress("buy_upgrades"), 1);
    // The area starts at 10 and the missions share the other 90 by points. With maxima adding up
    // to 30, three points would give 10 + 9 = 19.
    EXPECT_FLOAT_EQ(Record().currentProgress, 10 + 90 * 3 / total);
    // Changes the scene's own NPC, so the type has to be put back before the kills below can
    // count.
    thug.npcType = NPCType::Ship;
    events.npcKilled.Invoke(thug);
    EXPECT_EQ(Progress("catch_criminals"), 1) << "ships are not the island's criminals";
    thug.npcType = NPCType::Humanoid;

    // One point of each mission is already counted, hence the start at 1. Upgrades start at 2 to
    // leave one purchase open: with a maximum of 3, the loop buys one and the total stands at 2.
    // This needs a maximum of at least 2, or the gate would already be open at the next check.
    for (int i = 1; i < criminals; ++i) events.npcKilled.Invoke(thug);
    for (int i = 1; i < badges; ++i) events.badgeExchanged.Invoke();
    for (int i = 2; i < upgrades; ++i) events.upgradeBought.Invoke(item, level, true);
    EXPECT_FALSE(Missions().IsCROKayForTransition());
    events.upgradeBought.Invoke(item, level, true);
    EXPECT_FLOAT_EQ(Record().currentProgress, 100);
    EXPECT_TRUE(Record().isCompleted) << "saving marks it";
    EXPECT_TRUE(Missions().IsCROKayForTransition());
    Run(0.6);
    EXPECT_EQ(Slider().titleCrLabel->text, "High");
    EXPECT_FLOAT_EQ(Slider().prog->value(), 100);
    EXPECT_EQ(Bar().sliderComponents[0].label->text, std::to_string(criminals) + "/" + std::to_string(criminals));
    events.badgeExchanged.Invoke();
    EXPECT_FLOAT_EQ(Record().currentProgress, 100) << "full missions stay full";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // Destroys the world that held the thug, so that reference must not be used from here on. What
    // follows can come only from the save folder and the scene's data.
    Start();
    Run(0.5);
    EXPECT_EQ(Progress("jail_badges"), badges);
    EXPECT_FLOAT_EQ(Record().currentProgress, 100);
    EXPECT_TRUE(Record().isCompleted);
    EXPECT_TRUE(Missions().IsCROKayForTransition());
    EXPECT_EQ(Slider().titleCrLabel->text, "High");
    EXPECT_EQ(Slider().titleAreaLabel->text, "Village");
}

TEST_F(AreaMissions, TheTaskSliderFollowsItsRunningTaskAndCanEndIt) {
    engine::SceneObject* o = engine::CreateObject("TaskSlider");
    engine::Slider* slider = o->AddComponent<engine::Slider>();
    TestTaskSlider* follower = o->AddComponent<TestTaskSlider>();
    GameTask templ;
    templ.taskId = "probe";
    // Far longer than the one second run below, so the task cannot finish by itself before
    // KillTask.
    templ.timeToComplete = 1000;
    std::shared_ptr<GameTask> task = GameTask::FromTemplate(templ);
    TaskManager::Instance()->StartNewTask(task);
    follower->Init(*task);
    Run(1);
    EXPECT_GT(task->currentTaskTime, 0);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1000);
    EXPECT_NEAR(slider->value(), task->currentTaskTime, 0.1f) << "as of this frame's update, a clock tick before";
    follower->KillTask();
    Run(0.1);
    // The test still holds the task through its shared pointer, so a null result means the manager
    // has let go of it, not that the object is gone.
    EXPECT_EQ(TaskManager::Instance()->GetGameTaskById("probe"), nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}
