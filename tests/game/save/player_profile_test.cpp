/*
 * Follows the player profile through start-up, saving, attribute changes, level-ups and
 * experience. Each test makes a world, starts a profile in it, acts on the live object, and often
 * loads the stored "playerProfile" record to see that the change was saved. Start-up loads that
 * record or falls back to a default, so what one start saves decides what the next one finds. The
 * level-up tests also depend on scaled time, which they advance frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/save/data_manager.h"
#include "src/ui/xp_canvas.h"

using gametest::AddClock;
using gametest::AddProfile;
using gametest::AddTasks;
using gametest::MakeWorld;

namespace {

// Game-scene start-up without a game manager: the profile says so once, and that is all it misses here.
class ProfileStart : public ::testing::Test {
protected:
    // Belongs to the fixture so that it outlives the worlds made inside a test; two worlds can
    // then share one save folder.
    TempDir saves;
    engine::LogCapture log;

    // The world is unnamed because it is not used; the parameter makes callers create one first.
    // The clock and the tasks are added before the profile, so they are there when it starts.
    PlayerProfile* Start(engine::World&) {
        AddClock();
        AddTasks();
        return AddProfile();
    }
};

}  // namespace

TEST_F(ProfileStart, ANewInstallSavesTheDefaultAndTheNextStartLoadsTheSavedOne) {
    {
        // The inner block destroys this world before the second is made on the same folder, so the
        // second start has to read back what the first one saved.
        auto world = MakeWorld(saves.Path().string());
        EXPECT_FALSE(engine::Store().HasKey("playerProfile"));
        PlayerProfile* profile = Start(*world);
        std::optional<Player> saved = DataManager::LoadData<Player>("playerProfile");
        ASSERT_TRUE(saved.has_value()) << "saved at once";
        // Comparing the JSON texts covers every field that is saved.
        EXPECT_EQ(DataManager::ToJson(*saved), DataManager::ToJson(profile->player));
        ASSERT_TRUE(profile->currentLevel.has_value());
        EXPECT_EQ(profile->currentLevel->level, 1);
        EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
        profile->GetInventoryAttributeDataByKey("cash")->value = "42";
        profile->UpdatePlayerInventory(*profile->GetInventoryAttributeDataByKey("cash"), false);
        // Only the number is set, and currentLevel is left alone. The second start must derive its
        // level row from the saved 2.
        profile->player.playerLevel = 2;
        profile->SavePlayerProfile();
        gametest::Step(*world);
    }
    auto world = MakeWorld(saves.Path().string());
    PlayerProfile* profile = Start(*world);
    EXPECT_EQ(profile->GetInventoryAttributeDataByKey("cash")->value, "42");
    ASSERT_TRUE(profile->currentLevel.has_value());
    EXPECT_EQ(profile->currentLevel->level, 2) << "the current level follows the loaded record";
}

TEST_F(ProfileStart, ACorruptSavedProfileIsKeptAsideAndTheDefaultIsUsed) {
    auto world = MakeWorld();
    engine::Store().SetString("playerProfile", "{\"playerLevel\": 7, oops");
    PlayerProfile* profile = Start(*world);
    EXPECT_EQ(profile->player.playerLevel, 1) << "the default profile";
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "playerProfile.corrupt-"));
    std::optional<Player> saved = DataManager::LoadData<Player>("playerProfile");
    ASSERT_TRUE(saved.has_value()) << "the default replaces the broken text";
    int kept = 0;
    // The key's ending varies, so copies are counted by prefix, where rfind from position 0 works
    // as a starts-with test, and by the exact broken text.
    for (const std::string& key : engine::Store().Keys())
        if (key.rfind("playerProfile.corrupt-", 0) == 0 && engine::Store().GetString(key) == "{\"playerLevel\": 7, oops")
            ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(ProfileStart, TheFirstProfileIsKeptAndALaterOneIsADuplicateThatStillStartsUp) {
    auto world = MakeWorld();
    engine::SceneObject* holder = engine::CreateObject("Holder");
    // The callback sets the parent and the default record before the profile starts, so the checks
    // below see what start-up does to a profile nested under another object.
    PlayerProfile* first = gametest::AddBefore<PlayerProfile>("Profile", [&](PlayerProfile& p) {
        p.transform().SetParent(&holder->transform());
        p.player = gametest::Table<Player>("tables/default_profile.json");
    });
    EXPECT_EQ(first->object().parent(), nullptr) << "detached to survive scene loads";
    EXPECT_TRUE(first->object().IsKept());
    // Saved so that the duplicate has a distinctive value to load: 55 in its own fields shows that
    // it read the store.
    first->player.playerExp = 55;
    first->SavePlayerProfile();

    PlayerProfile* second = AddProfile();
    EXPECT_EQ(second->player.playerExp, 55) << "the duplicate ran the start-up on its own fields";
    EXPECT_EQ(PlayerProfile::Instance(), first);
    // A Ref turns false once its object is destroyed, whereas the raw pointer must not be used
    // after the next step.
    engine::Ref<PlayerProfile> secondRef(second);
    gametest::Step(*world);
    EXPECT_FALSE(secondRef) << "destroyed at the end of the frame";
    EXPECT_EQ(PlayerProfile::Instance(), first);
}

TEST_F(ProfileStart, AttributeUpdatesAppendNewKeysKeepExistingOnesAndAlwaysSave) {
    auto world = MakeWorld();
    PlayerProfile* profile = Start(*world);
    auto& values = profile->player.attributes.values;
    size_t count = values.size();

    // An existing key is not overwritten by a new object; to change a value, edit the entry that
    // the lookup returns.
    profile->UpdatePlayerAttributes(AttributeData{"stat_totalDied", "99", std::nullopt}, false);
    EXPECT_EQ(profile->GetAttributesAttributeDataByKey("stat_totalDied")->value, "0")
        << "a fresh object for an existing key changes nothing";
    EXPECT_EQ(values.size(), count);

    // With the stored record gone, the key can only come back if the update saves, even though it
    // changes no value.
    engine::Store().DeleteKey("playerProfile");
    profile->UpdatePlayerAttributes(AttributeData{"stat_totalDied", "99", std::nullopt}, false);
    EXPECT_TRUE(engine::Store().HasKey("playerProfile")) << "but it still saves";

    profile->UpdatePlayerAttributes(AttributeData{"level_up_reward_2_collected", "0", std::nullopt}, false);
    ASSERT_EQ(values.size(), count + 1);
    EXPECT_EQ(values.back().key, "level_up_reward_2_collected") << "a new key goes at the end";

    // Passing true removes the entry with this key. One was appended above and one goes here, so
    // the saved list is back at `count`.
    profile->UpdatePlayerAttributes(AttributeData{"stat_totalKills", "", std::nullopt}, true);
    EXPECT_EQ(profile->GetAttributesAttributeDataByKey("stat_totalKills"), nullptr);
    EXPECT_EQ(DataManager::LoadData<Player>("playerProfile")->attributes.values.size(), count);

    // The value is text but is added to as a number: "0" plus 1 plus 1.5 gives "2.5".
    profile->AddToAttribute("stat_totalDied", 1);
    profile->AddToAttribute("stat_totalDied", 1.5f);
    EXPECT_EQ(profile->GetAttributesAttributeDataByKey("stat_totalDied")->value, "2.5");
    profile->AddToAttribute("no_such_stat", 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no_such_stat"));
}

TEST_F(ProfileStart, LevelUpRaisesOneLevelAndLocksFurtherOnesForThreeScaledSeconds) {
    auto world = MakeWorld();
    engine::CreateObject("XPCanvas")->AddComponent<XPCanvas>();
    PlayerProfile* profile = Start(*world);

    // The first call goes from level 1 to 2 and sets the lock, so the second must change nothing;
    // stat_levelUps therefore reads 1, not 2.
    profile->LevelUp();
    profile->LevelUp();
    EXPECT_EQ(profile->player.playerLevel, 2) << "the second is dropped while locked";
    EXPECT_EQ(profile->currentLevel->level, 2);
    EXPECT_EQ(profile->GetAttributesAttributeDataByKey("stat_levelUps")->value, "1");
    // The key contains the level just reached, 2, and the value "0" marks its reward as not
    // collected.
    AttributeData* pending = profile->GetAttributesAttributeDataByKey("level_up_reward_2_collected");
    ASSERT_NE(pending, nullptr) << "the level's reward is recorded as waiting";
    EXPECT_EQ(pending->value, "0");
    EXPECT_EQ(DataManager::LoadData<Player>("playerProfile")->playerLevel, 2);

    engine::Time::SetTimeScale(0);
    gametest::Step(*world, 150);
    EXPECT_TRUE(profile->levelUpCooldownDirtyBadHackSolutionUsed) << "time scale 0 holds the lock";
    engine::Time::SetTimeScale(1);
    // At 30 steps a second, 89 steps are about 2.97 s, just short of the lock's 3 s, and two more
    // make about 3.03 s.
    gametest::Step(*world, 89);
    EXPECT_TRUE(profile->levelUpCooldownDirtyBadHackSolutionUsed);
    gametest::Step(*world, 2);
    EXPECT_FALSE(profile->levelUpCooldownDirtyBadHackSolutionUsed) << "released after 3 s of scaled time";
    profile->LevelUp();
    EXPECT_EQ(profile->player.playerLevel, 3);
}

TEST_F(ProfileStart, TheLastVisitedAreaIgnoresTheOpenSea) {
    auto world = MakeWorld();
    PlayerProfile* profile = Start(*world);
    profile->UpdateLastVisitedArea(Area::Port);
    EXPECT_EQ(profile->player.lastVisitedArea, Area::Port);
    profile->UpdateLastVisitedArea(Area::OpenSeaWater);
    EXPECT_EQ(profile->player.lastVisitedArea, Area::Port);
    EXPECT_EQ(DataManager::LoadData<Player>("playerProfile")->lastVisitedArea, Area::Port);
}

TEST_F(ProfileStart, ExperienceLevelsUpAtMaxExpOneLevelPerGrant) {
    auto world = MakeWorld();
    PlayerProfile* profile = Start(*world);
    // Read before any grant, because currentLevel moves on with each level-up.
    int maxExp = profile->currentLevel->maxExp;  // 60 at level 1
    profile->AddExp(maxExp - 1);
    gametest::Step(*world, 2);
    EXPECT_EQ(profile->player.playerLevel, 1) << "one short of maxExp";
    profile->AddExp(1);
    EXPECT_EQ(profile->player.playerLevel, 1) << "the level-up follows 0.01 s later";
    // One step of a thirtieth of a second is longer than the 0.01 s delay, so the level-up lands
    // here.
    gametest::Step(*world, 1);
    EXPECT_EQ(profile->player.playerLevel, 2) << "exactly maxExp levels up";

    // 100 steps are about 3.3 s, enough for the lock from the first level-up to run out.
    gametest::Step(*world, 100);
    profile->AddExp(3000);
    gametest::Step(*world, 1);
    EXPECT_EQ(profile->player.playerLevel, 3) << "3000 at once still raises one level";
    EXPECT_EQ(profile->player.playerExp, 3060) << "the running total is never reset";
    // A grant of 0 adds nothing but still checks the total against the current level's maxExp. The
    // total is already high enough, so here it is the lock that holds the level back.
    profile->AddExp(0);
    gametest::Step(*world, 1);
    EXPECT_EQ(profile->player.playerLevel, 3) << "within the 3 s lock nothing more";
    gametest::Step(*world, 95);
    profile->AddExp(0);
    gametest::Step(*world, 1);
    EXPECT_EQ(profile->player.playerLevel, 4) << "the next grant after the lock raises the next level";
    EXPECT_EQ(DataManager::LoadData<Player>("playerProfile")->playerExp, 3060);
}
