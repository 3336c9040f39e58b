// The services' data: the splash at build index 0 loading clean, the configuration settings in their shapes,
// and a rewarded unit for every placement the game requests.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/services/services_config.h"
#include "src/services/services_manager.h"

TEST(ServicesContent, TheSplashIsBuildIndexZeroAndLoadsClean) {
    engine::LogCapture log;
    auto world = gametest::WorldWithScene("HcGame_Splash", 3);
    EXPECT_EQ(world->scenes().BuildIndexOf("HcGame_Splash"), 0);
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Splash");
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(ServicesContent, TheConfigurationSettingsHaveTheirShapes) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    ZEB::ServicesConfig config = ZEB::ServicesConfig::Load();
    // regex_match has to cover the whole string, so these patterns fix the length as well as the
    // alphabet: a key of 85 or 87 characters fails, and so does one with a stray space.
    EXPECT_TRUE(std::regex_match(config.adSdkKey, std::regex("[A-Za-z0-9_-]{86}")));
    EXPECT_TRUE(std::regex_match(config.attributionKey, std::regex("[A-Z0-9]{32}")));
    EXPECT_TRUE(std::regex_match(config.fallbackRewardedAdUnitId, std::regex("[0-9a-f]{16}")));
    EXPECT_EQ(config.backend, "local");
    EXPECT_EQ(log.Errors(), 0);
}

TEST(ServicesContent, EveryRewardedPlacementHasItsOwnUnit) {
    auto world = gametest::MakeWorld();
    auto units = gametest::Table<std::vector<ZEB::AdConfig>>("tables/ad_units.json");
    // Sets drop repeats, which the two comparisons after the loop build on.
    std::set<std::string> placements, ids;
    for (const ZEB::AdConfig& unit : units) {
        placements.insert(unit.placementName);
        ids.insert(unit.adIdAndroid);
        EXPECT_TRUE(std::regex_match(unit.adIdAndroid, std::regex("[0-9a-f]{16}"))) << unit.placementName;
    }
    // Equality works in both directions: a placement missing from the table fails, and so does one
    // that is not in this list. A new placement has to be added in both places.
    EXPECT_EQ(placements, (std::set<std::string>{"RV_ResurrectPlayer", "RV_MeleeAlly", "RV_RangedAlly",
                                                 "RV_DoubleCoins", "RV_PowerMode", "RV_LevelUp", "RV_Shop",
                                                 "RV_CoinChest", "RV_Mission", "RV_HomePOI"}));
    // A shared id would leave fewer ids than units, for example 9 against 10.
    EXPECT_EQ(ids.size(), units.size());
}
