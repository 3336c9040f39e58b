// Fields reached by registered name on the first instance of a class: read in their data form and written
// back, quietly nothing while the class, an instance or the field is missing, and a value that does not fit
// refused with the registry's line.
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "engine/world/api.h"
#include "game/game_start_support.h"
#include "src/game/named_calls.h"
#include "src/player/power_mode.h"

TEST(NamedFields, AFieldOfTheFirstInstanceIsReadAndWrittenByNameAndAMissingOneIsQuietlyNothing) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    EXPECT_FALSE(FieldOfInstanceIfRegistered("PowerMode", "multiplier")) << "no instance yet";
    auto* power = engine::CreateObject("Power")->AddComponent<PowerMode>();
    ASSERT_TRUE(FieldOfInstanceIfRegistered("PowerMode", "multiplier"));
    EXPECT_DOUBLE_EQ(FieldOfInstanceIfRegistered("PowerMode", "multiplier")->AsDouble(), 1);
    EXPECT_TRUE(SetFieldOfInstanceIfRegistered("PowerMode", "isActive", engine::Value(true)));
    EXPECT_TRUE(power->isActive) << "a field of the base class";
    EXPECT_TRUE(FieldOfInstanceIfRegistered("TimedBoost", "isActive")->AsBool()) << "found through a derived class";

    EXPECT_FALSE(FieldOfInstanceIfRegistered("NoSuchClass", "isActive"));
    EXPECT_FALSE(FieldOfInstanceIfRegistered("PowerMode", "noSuchField"));
    EXPECT_FALSE(SetFieldOfInstanceIfRegistered("PowerMode", "noSuchField", engine::Value(1)));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Errors(), 0) << "missing parts say nothing";

    EXPECT_FALSE(SetFieldOfInstanceIfRegistered("PowerMode", "multiplier", engine::Value("fast")));
    EXPECT_FLOAT_EQ(power->multiplier, 1);
    EXPECT_EQ(log.Errors(), 1);
}
