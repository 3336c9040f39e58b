// The order the game keeps when the profile announces a scene's start or a level-up: the clock, the timed
// tasks, then the game manager; the live controller's health and the level's waiting reward before the
// analytics hear of the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/services/services_manager.h"

TEST(GameFlow, TheSceneStartsTheClockThenTheTasksThenTheGameManager) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    gametest::AddProfile();  // none of the three in this scene: each step says so, in its turn
    std::vector<std::string> missing;
    for (const engine::LogRecord& line : log.Lines())
        if (line.level == engine::LogLevel::Error) missing.push_back(line.text);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_NE(missing[0].find("no TimeManager"), std::string::npos);
    EXPECT_NE(missing[1].find("no TaskManager"), std::string::npos);
    EXPECT_NE(missing[2].find("no ZEBGameManager"), std::string::npos);
}

TEST(GameFlow, ALevelUpResetsTheHealthAndMarksTheRewardBeforeTheAnalyticsHearOfIt) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    auto* services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
    world->scenes().LoadScene("HcGame_LVL1");
    gametest::Step(*world, 20);
    PlayerProfile* profile = PlayerProfile::Instance();
    PlayerHealth* health = SceneContext::Instance()->pcBase->playerHealth.get();
    ASSERT_NE(health, nullptr);
    health->currentHealth = 1;
    const int next = profile->player.playerLevel + 1;
    const std::string reward = "level_up_reward_" + std::to_string(next) + "_collected";

    bool heard = false;
    float healthWhenHeard = 0;
    bool rewardWhenHeard = false;
    services->journal().recorded.Subscribe(nullptr, [&](const engine::Value& e) {
        if (e.Get("name").AsString().rfind("PlayerLevel:", 0) != 0) return;
        heard = true;
        healthWhenHeard = health->currentHealth;
        rewardWhenHeard = profile->GetAttributesAttributeDataByKey(reward) != nullptr;
    });
    profile->LevelUp();
    services->journal().recorded.Clear();

    ASSERT_TRUE(heard);
    ASSERT_TRUE(profile->currentLevel.has_value());
    EXPECT_EQ(healthWhenHeard, static_cast<float>(static_cast<int>(profile->currentLevel->playerBaseHpAtThisLevel)));
    EXPECT_TRUE(rewardWhenHeard);
}
