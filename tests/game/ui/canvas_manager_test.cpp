// Views and HUD on the real scenes: cross-fades on unscaled time, control, the mission bar, boost timers,
// texts, and the buttons bound to parts of the game that are not in the scene.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/missions/mission_manager.h"
#include "src/player/player_controller_base.h"
#include "src/poi/double_coins.h"
#include "src/poi/gate_unlock.h"
#include "src/ui/canvas_manager.h"

using engine::CanvasGroup;
using gametest::At;
using gametest::Step;
using gametest::WorldWithScene;

namespace {

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own world on the first island; the canvas pointer belongs to that
        // world.
        world = WorldWithScene("HcGame_LVL1");
        canvas = CanvasManager::Instance();
        ASSERT_NE(canvas, nullptr);
    }
    float Alpha(const std::string& path) { return At<CanvasGroup>(path)->alpha(); }

    // Declared before the world so that it outlives it and still records what is logged during
    // teardown.
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    CanvasManager* canvas = nullptr;
};

}  // namespace

TEST(ViewLists, EveryGameSceneHoldsTheSameTwelveViewsTheSettingsAndThePause) {
    // The order counts, not just the names: View(int) takes a position in this list, so a view
    // moved or inserted in one scene would make code open the wrong one there.
    const char* names[] = {"GameView", "HarbourView", "BountyBoardView", "EventFailedView", "MapView",
                           "RewardForAreaCompletedView", "DebugView", "Spare7", "Spare8", "KeyView",
                           "DeathView", "CallAlliesView", "SettingsView", "PauseView"};
    for (const char* scene : {"HcGame_LVL1", "HcGame_LVL2", "HcGame_LVL3", "HcGame_OpenSea", "HcGame_Port"}) {
        engine::LogCapture log;
        auto world = WorldWithScene(scene, 1);
        CanvasManager* canvas = CanvasManager::Instance();
        ASSERT_NE(canvas, nullptr) << scene;
        // Asserted before the loop so that View(i) is not asked for a position past the end.
        ASSERT_EQ(canvas->allViewsCG.size(), std::size(names)) << scene;
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) EXPECT_EQ(canvas->View(i)->object().name(), names[i]) << scene << " view " << i;
        EXPECT_NE(canvas->View("MapView"), nullptr);
        EXPECT_NE(canvas->View("RewardForAreaCompletedView"), nullptr);
        EXPECT_EQ(log.Errors(), 0) << scene;
    }
}

TEST_F(Views, TheGameViewStartsShownAndAskingForItAgainChangesNothing) {
    EXPECT_EQ(canvas->activeCg.get(), canvas->View(CanvasManager::kGameView));
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/GameView"), 1);
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/DeathView"), 0);
    EXPECT_FALSE(At<engine::Button>("/HUD/Views/GameView/DebugButton")->object().activeSelf()) << "hidden at start";
    // No frame is stepped between the two counts, so a cross-fade started by the second request
    // would show up as extra active tweens.
    size_t tweens = world->tweens().ActiveCount();
    canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kGameView), false, false, nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "already shown"));
    EXPECT_EQ(world->tweens().ActiveCount(), tweens) << "the cross-fade is not restarted";
}

TEST_F(Views, ViewsCrossFadeWhileTheGameIsPausedAndTheMissionBarFollowsTheGameView) {
    CanvasGroup* missionBar = MissionManager::Instance()->missionCanvasGroup.get();
    ASSERT_NE(missionBar, nullptr);
    EXPECT_FLOAT_EQ(missionBar->alpha(), 1);
    // From here on the time scale is 0. A fade running on scaled time would stay where it is, and
    // the checks after the steps would fail.
    ASSERT_TRUE(At<engine::Button>("/HUD/Views/GameView/CallAlliesButton")->Click());
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the call-allies view pauses the game";
    Step(*world, 4);  // 0.13 s: the new view waits for half the fade time
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/CallAlliesView"), 0);
    // 16 frames in all, about 0.53 s, which covers the wait of the new view and its fade.
    Step(*world, 12);
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/CallAlliesView"), 1) << "unscaled fades finish at time scale 0";
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/GameView"), 0);
    EXPECT_FLOAT_EQ(missionBar->alpha(), 0);
    // Input has to move along with the picture, or the hidden game view would still take clicks.
    EXPECT_TRUE(At<CanvasGroup>("/HUD/Views/CallAlliesView")->interactable);
    EXPECT_FALSE(At<CanvasGroup>("/HUD/Views/GameView")->interactable);

    ASSERT_TRUE(At<engine::Button>("/HUD/Views/CallAlliesView/Panel/CloseButton")->Click());
    // Closing returns to the game manager's own time scale, which need not be 1.
    EXPECT_EQ(engine::Time::TimeScale(), ZEBGameManager::Instance()->globalTimescale);
    Step(*world, 16);
    EXPECT_FLOAT_EQ(Alpha("/HUD/Views/GameView"), 1);
    EXPECT_FLOAT_EQ(missionBar->alpha(), 1);
}

TEST_F(Views, TakingControlAwayAlsoClearsTheFingerUpFlagButGivingItBackLeavesIt) {
    PlayerControllerBase* player = ZEBGameManager::Instance()->pcBase.get();
    ASSERT_NE(player, nullptr);
    player->isFingerUp = true;
    // The second argument says whether control is changed at all, the third what it becomes. Only
    // the change to false also clears the flag.
    canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kBountyBoardView), true, false, nullptr);
    EXPECT_FALSE(player->isControllable);
    EXPECT_FALSE(player->isFingerUp);
    // Set again by hand because the call above cleared it; otherwise the check after giving
    // control back could not tell kept from cleared.
    player->isFingerUp = true;
    canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kGameView), true, true, nullptr);
    EXPECT_TRUE(player->isControllable);
    EXPECT_TRUE(player->isFingerUp);
    canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kEventFailedView), false, true, nullptr);
    EXPECT_TRUE(player->isControllable) << "control untouched";
}

TEST(CallAllies, TheButtonIsThereOnIslandsOnly) {
    // Only the first entry spells out std::pair; it fixes the element type for the plain braces
    // after it.
    for (auto [scene, shown] : {std::pair{"HcGame_LVL1", true}, {"HcGame_OpenSea", false}, {"HcGame_Port", false}}) {
        engine::LogCapture log;
        auto world = WorldWithScene(scene, 2);
        EXPECT_EQ(CanvasManager::Instance()->openCallAlliesView->object().activeSelf(), shown) << scene;
    }
}

TEST_F(Views, BoostTimersShowTheTimeLeftOrTheFullDuration) {
    DoubleCoins* coins = DoubleCoins::Instance();
    ASSERT_NE(coins, nullptr);
    // The timer texts are written during a frame, so each change made by this test needs a step
    // before it can be read.
    Step(*world, 1);
    EXPECT_EQ(canvas->timeLeftDoubleCoinsRv->text, "01:00") << "the template's duration";
    EXPECT_TRUE(canvas->inactiveDoubleCoinButton->activeSelf());
    EXPECT_FALSE(canvas->activeDoubleCoinButton->activeSelf());

    coins->isActive = true;
    coins->activeGameTask = GameTask::FromTemplate(coins->templateGameTask);
    // 120 s minus the 30 s already run leaves 90 s, shown as 01:30. Neither that nor the full
    // 02:00 equals the template's 01:00, so the text must come from the running task.
    coins->activeGameTask->timeToComplete = 120;
    coins->activeGameTask->currentTaskTime = 30;
    Step(*world, 1);
    EXPECT_EQ(canvas->timeLeftDoubleCoinsRv->text, "01:30");
    EXPECT_TRUE(canvas->activeDoubleCoinButton->activeSelf());
    EXPECT_FALSE(canvas->inactiveDoubleCoinButton->activeSelf());

    coins->isActive = false;
    Step(*world, 1);
    EXPECT_TRUE(canvas->inactiveDoubleCoinButton->activeSelf());
    EXPECT_FALSE(world->graph().FindByPath("/Officer/PowerModeFx", nullptr)->activeSelf()) << "power mode is off";
}

TEST_F(Views, ButtonsOfPartsNotInTheSceneSayWhatIsMissing) {
    // The island without its boss gate: the key view's claim has nothing to open.
    engine::Destroy(engine::FindObjectOfType<GateUnlock>());
    canvas->EnableViewCanvasGroup(canvas->View(CanvasManager::kKeyView), false, false, nullptr);
    // 0.4 s for the key view to come up before its button is clicked.
    Step(*world, 12);
    // The click itself succeeds; the missing target is only reported, as a warning that names both
    // the type and the method.
    ASSERT_TRUE(canvas->claimKeyButton->Click());
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "No GateUnlock in the scene for GateUnlock.OpenGate"));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Views, FloatingTextsRiseFadeAndGo) {
    engine::Transform& officer = ZEBGameManager::Instance()->pc->transform();
    engine::Transform& gameView = canvas->View(CanvasManager::kGameView)->transform();
    size_t before = gameView.childCount();
    canvas->CreateFloatingText("-12.0", officer, engine::Color::Red(), &gameView, 100);
    ASSERT_EQ(gameView.childCount(), static_cast<int>(before) + 1);
    // The new text is the last child of the view it was created under.
    engine::Transform* text = gameView.GetChild(gameView.childCount() - 1);
    auto* label = text->object().GetComponent<engine::Label>();
    EXPECT_EQ(label->text, "-12.0");
    EXPECT_EQ(label->color, engine::Color::Red());
    float startY = text->position().y;
    // Reads as null once the object is destroyed. The raw text and label pointers must not be
    // touched after the last steps below.
    engine::Ref<engine::SceneObject> ref(&text->object());
    Step(*world, 12);
    ASSERT_TRUE(ref);
    // After 12 frames, 0.4 s, the text has climbed 75, three quarters of the 100 passed in.
    EXPECT_NEAR(ref->transform().position().y, startY + 75, 0.5f);
    // 27 frames in all are 0.9 s, safely past the end of the text's life.
    Step(*world, 15);
    EXPECT_FALSE(ref) << "faded out and destroyed after about 0.76 s";
}

TEST_F(Views, TopPopupAndBannersAndTheCurrencyTab) {
    canvas->ShowTopPopupWithText("Enemy Rush failed!", "3/10 enemies slain!", true, true);
    EXPECT_EQ(canvas->topPopupTopText->text, "Enemy Rush failed!");
    EXPECT_EQ(canvas->topPopupCG->GetComponent<engine::Image>()->sprite, canvas->redSprite);
    Step(*world, 10);
    EXPECT_FLOAT_EQ(canvas->topPopupCG->alpha(), 1);
    // With the 10 frames before, 100 frames or 3.3 s have passed since the popup was asked for.
    Step(*world, 90);
    EXPECT_FLOAT_EQ(canvas->topPopupCG->alpha(), 0) << "faded out after 3 s";
    canvas->ShowTopPopupWithText("Captain Hunt COMPLETED!", "", false, false);
    // Read without stepping a frame: the sprite is chosen in the call, and the second popup must
    // replace the red left by the first.
    EXPECT_EQ(canvas->topPopupCG->GetComponent<engine::Image>()->sprite, canvas->blueSprite);

    canvas->ShowTopBanner("Catch the criminal!", 1);
    Step(*world, 16);
    EXPECT_EQ(canvas->topBannerText->text, "Catch the criminal!");
    EXPECT_FLOAT_EQ(canvas->topBannerCG->alpha(), 1);
    // Completing runs in two stages: the check mark grows to full size within 16 frames, and 75
    // frames later it is back to zero and the banner has faded out.
    canvas->ShowCompleteTopBanner();
    Step(*world, 16);
    EXPECT_EQ(canvas->checkImageTopBanner->transform().localScale(), engine::Vec3::One());
    Step(*world, 75);
    EXPECT_EQ(canvas->checkImageTopBanner->transform().localScale(), engine::Vec3::Zero());
    EXPECT_FLOAT_EQ(canvas->topBannerCG->alpha(), 0);

    // The amount is kept as text. No frame is stepped before the label is read, so
    // RefreshCurrencyTab has to write it at once.
    PlayerProfile::Instance()->GetInventoryAttributeDataByKey("cash")->value = "7";
    canvas->RefreshCurrencyTab();
    EXPECT_EQ(canvas->currencyText->text, "7");
}
