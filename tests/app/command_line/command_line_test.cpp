/*
 * Checks how command-line arguments and a few environment values become the options of a run.
 * Parse hands both to ParseCommandLine, and the result carries either the filled options or an
 * error text that the tests search for a phrase. The environment is passed in as plain data, so no
 * test depends on the machine's real folders or clock. DefaultSaveDir and FramesForSeconds, which
 * work out the save folder and the frame count, are also tested directly.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/runner.h"
#include "engine/util/random.h"

namespace {

// In order: the XDG data folder, the home folder and the clock value that seeds a windowed run.
const app::Environment kEnv{"/xdg", "/home/officer", 4242};

// The list holds the arguments alone, without the program name, so an empty list stands for a
// plain start. Tests about the save folder pass their own environment.
app::ParseResult Parse(std::vector<std::string> args, const app::Environment& env = kEnv) {
    return app::ParseCommandLine(args, env);
}

TEST(CommandLine, DefaultsDependOnHeadlessAndTheEnvironment) {
    app::ParseResult headless = Parse({"--headless"});
    ASSERT_TRUE(headless.ok()) << headless.error;
    const app::Options& h = headless.options;
    EXPECT_EQ(h.seed, engine::Random::kDefaultSeed) << "headless runs repeat";
    EXPECT_FALSE(h.seedFromClock);
    EXPECT_EQ(h.saveDir, "/xdg/island-patrol");
    EXPECT_EQ(h.dataDir, IP_DATA_DIR);
    EXPECT_DOUBLE_EQ(h.frameTime, 1.0 / 30);
    // Frames and seconds are optional values: unset means no limit was asked for, which differs
    // from a limit of 0.
    EXPECT_FALSE(h.frames || h.seconds || h.automation || h.help);
    EXPECT_TRUE(h.scene.empty());

    app::ParseResult windowed = Parse({});
    ASSERT_TRUE(windowed.ok()) << windowed.error;
    EXPECT_EQ(windowed.options.seed, 4242u) << "a windowed run takes its seed from the clock";
    EXPECT_TRUE(windowed.options.seedFromClock);
    EXPECT_FALSE(windowed.options.headless);

    // 0 is a real seed and not a sign for "unset": it replaces the clock's 4242 although this run
    // is windowed.
    app::ParseResult seeded = Parse({"--seed", "0"});
    EXPECT_EQ(seeded.options.seed, 0u);
    EXPECT_FALSE(seeded.options.seedFromClock);
}

TEST(CommandLine, SaveFolderFollowsXdgDataHomeThenHome) {
    struct Case {
        app::Environment env;
        const char* expected;
    };
    // An absolute XDG folder wins even when home is empty, and with neither one usable the result
    // is an empty string.
    const Case cases[] = {
        {{"/data", "/home/a", 0}, "/data/island-patrol"},
        {{"", "/home/a", 0}, "/home/a/.local/share/island-patrol"},
        {{"relative/dir", "/home/a", 0}, "/home/a/.local/share/island-patrol"},  // relative values are ignored
        {{"/data", "", 0}, "/data/island-patrol"},
        {{"", "", 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(app::DefaultSaveDir(c.env), c.expected) << c.env.xdgDataHome;

    // An empty default folder turns into a parse error, unless --save-dir supplies one as in the
    // next case.
    app::ParseResult nowhere = Parse({"--headless"}, {"", "", 0});
    EXPECT_NE(nowhere.error.find("no save folder"), std::string::npos);
    app::ParseResult given = Parse({"--headless", "--save-dir", "/tmp/s"}, {"", "", 0});
    EXPECT_TRUE(given.ok()) << given.error;
    EXPECT_EQ(given.options.saveDir, "/tmp/s");
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    // The first pass gives name and value as two arguments, the second joins them as name=value.
    // Both have to fill the same options.
    for (bool joined : {false, true}) {
        std::vector<std::string> args;
        auto add = [&](const std::string& name, const std::string& value) {
            if (joined) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        };
        args.push_back("--headless");
        add("--scene", "HcGame_Port");
        add("--seconds", "2.5");
        add("--frame-time", "0.05");
        // The largest seed that fits 32 bits. One more is refused in the bad-argument table below.
        add("--seed", "4294967295");
        add("--save-dir", "/s");
        add("--data-dir", "/d");
        app::ParseResult r = Parse(args);
        ASSERT_TRUE(r.ok()) << r.error;
        const app::Options& o = r.options;
        EXPECT_EQ(o.scene, "HcGame_Port");
        EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
        // 2.5 s / 0.05 s = 50. The frame time in force is the one given on the command line, not
        // the default of 1/30.
        EXPECT_EQ(*o.frames, 50) << "the frames the seconds cover";
        EXPECT_DOUBLE_EQ(o.frameTime, 0.05);
        EXPECT_EQ(o.seed, 4294967295u);
        EXPECT_EQ(o.saveDir, "/s");
        EXPECT_EQ(o.dataDir, "/d");
    }
    app::ParseResult a = Parse({"--automation", "--headless", "--frames", "12"});
    EXPECT_FALSE(a.ok()) << "automation steps by command";
    app::ParseResult f = Parse({"--frames", "12"});
    EXPECT_EQ(*f.options.frames, 12);
    EXPECT_FALSE(Parse({"--help", "--frames"}).ok()) << "a missing value is an error even with --help";
    // Help is recognised after other options too, not just in first place.
    EXPECT_TRUE(Parse({"--frames", "1", "--help"}).options.help);
}

TEST(CommandLine, RefusesBadArgumentsWithAMessageNamingThem) {
    // The expected error is a part of the message, so the wording around it may change without
    // breaking a row.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The rows go from unknown names and missing values through malformed or out-of-range numbers
    // to options that exclude each other. The two --seconds overflow rows fail differently: 1e308
    // s at 1/30 s exceeds even a double, while 1e17 / 0.001 = 1e20 is a finite number but above
    // the 64-bit limit of about 9.2e18.
    const Case cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"scene"}, "unknown argument \"scene\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene="}, "--scene needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "1.5"}, "--frames needs a whole number"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", ""}, "--frames needs a whole number"},
        {{"--seconds", "-2"}, "--seconds needs a number >= 0"},
        {{"--seconds", "nan"}, "--seconds needs a number >= 0"},
        {{"--seconds", "inf"}, "--seconds needs a number >= 0"},
        {{"--seconds", "5s"}, "--seconds needs a number >= 0"},
        {{"--frame-time", "0"}, "--frame-time needs seconds above 0"},
        {{"--frame-time", "0.5"}, "--frame-time needs seconds above 0"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seconds", "1e308"}, "--seconds 1e+308 is more frames than a run can have at 0.03333333333333333 s"},
        {{"--seconds", "1e17", "--frame-time", "0.001"}, "--seconds 1e+17 is more frames than a run can have at 0.001 s"},
        {{"--frames", "1", "--seconds", "1"}, "not both"},
        {{"--automation", "--seconds", "1"}, "use the \"step\" command"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = Parse(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(CommandLine, SecondsBecomeWholeFramesRoundedUp) {
    struct Case {
        double seconds, frameTime;
        int64_t frames;
    };
    // A part of a frame counts as a whole one: 0.034 s at 1/30 s is 1.02 frames and gives 2, and 1
    // / 0.3 = 3.33 gives 4. Whole results must survive floating-point error: 0.1 s at 1/30 s has
    // to stay 3, although a quotient a hair above 3 would round up to 4.
    const Case cases[] = {
        {0, 1.0 / 30, 0},       {0.1, 1.0 / 30, 3},   {1, 1.0 / 30, 30},   {5, 1.0 / 30, 150},
        {0.034, 1.0 / 30, 2},   {1.0 / 30, 1.0 / 30, 1}, {0.001, 1.0 / 30, 1}, {1, 0.3, 4},
        {0.3, 0.1, 3},          {100, 0.02, 5000},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a call that returns true without writing the count
        // fails.
        int64_t frames = -1;
        EXPECT_TRUE(app::FramesForSeconds(c.seconds, c.frameTime, frames));
        EXPECT_EQ(frames, c.frames) << c.seconds << " s of " << c.frameTime << " s frames";
    }
    // Refused are a negative time, a count too large for 64 bits (1e300 / 0.1 = 1e301) and a frame
    // time of 0, which would divide by zero.
    int64_t frames = 0;
    EXPECT_FALSE(app::FramesForSeconds(-1, 0.1, frames));
    EXPECT_FALSE(app::FramesForSeconds(1e300, 0.1, frames));
    EXPECT_FALSE(app::FramesForSeconds(1, 0, frames));
}

}  // namespace
