// island-patrol end to end: the built binary, started headless with pipes, driven through its command line
// and its automation interface. Every read and wait has a deadline, so a hung binary fails instead of hanging.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "e2e/support/child_process.h"
#include "e2e/support/replies.h"
#include "engine/data/json.h"

namespace fs = std::filesystem;
using engine::Value;
using test::Ok;
using test::Send;

namespace {

// Runs the built game as a child process against a temporary directory made for the test, and
// checks it from outside: replies on stdout, text in the stderr file, the exit code and the files
// left behind. SetUp makes the directory, Args builds a command line, and StartAutomation opens a
// session that takes JSON commands, while Run handles a launch that needs no input and gathers its
// results. Processes started in one test share a stderr file that a new launch empties, so its
// text has to be read before the next start. Launches given the same save folder see each other's
// store, which the restart tests rely on.
class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "island-patrol-e2e-XXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty dir.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The folder itself is not made here; the game creates it, so a test's first launch starts
        // with an empty store.
        saveDir = (dir / "save").string();
    }
    // The ChildProcess objects live in the test body and are gone by now, with a child still
    // running killed, so nothing writes here during the removal.
    void TearDown() override { fs::remove_all(dir); }

    // Pass withSaveDir as false when a test names its own folder or wants the game's default one;
    // otherwise the command line would carry the shared folder too.
    std::vector<std::string> Args(std::vector<std::string> extra, bool withSaveDir = true) const {
        std::vector<std::string> args{IP_GAME_BINARY, "--headless", "--data-dir", IP_TEST_FIXTURES};
        if (withSaveDir) args.insert(args.end(), {"--save-dir", saveDir});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // A failed start is reported without ending the test, and the returned pointer is still not
    // null, so callers may dereference it.
    std::unique_ptr<test::ChildProcess> Start(std::vector<std::string> args, std::vector<std::string> env = {}) {
        auto p = std::make_unique<test::ChildProcess>(args, stderrPath(), env);
        EXPECT_TRUE(p->started()) << "could not start " << args[0];
        return p;
    }
    // With extra {"--scene", "X"} the command line ends in --save-dir, the folder, --automation,
    // --scene, X.
    std::unique_ptr<test::ChildProcess> StartAutomation(std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), "--automation");
        return Start(Args(extra));
    }

    struct RunResult {
        // Empty when the program was ended by a signal or by the deadline, so comparing it with a
        // number fails in those cases too.
        std::optional<int> exitCode;
        std::string out, err;
    };
    // The order matters. Closing stdin first gives a program that reads input its end at once.
    // Draining stdout before Wait keeps a child from blocking on a full pipe, and reading stderr
    // after the exit gets the complete text.
    RunResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        auto p = Start(std::move(args), std::move(env));
        p->CloseStdin();
        RunResult r;
        r.out = p->ReadAll();
        r.exitCode = p->Wait();
        r.err = test::ReadText(stderrPath());
        return r;
    }

    std::string stderrPath() const { return (dir / "stderr.txt").string(); }

    fs::path dir;
    // A string rather than a path because it goes straight into argument lists.
    std::string saveDir;
};

// Path and field are pasted into the JSON without escaping, so they must hold no quotes or
// backslashes. The read goes through the same get_field command that the tests use directly, and
// it works on inactive objects and disabled components as well.
int64_t ProbeInt(test::ChildProcess& p, const std::string& path, const std::string& field) {
    return Ok(p, R"({"cmd": "get_field", "path": ")" + path + R"(", "component": "AutomationProbe", "field": ")" +
                     field + "\"}")
        .Get("value")
        .AsInt();
}

// The fatal size check guards the three index reads, but it leaves just this helper: the calling
// test runs on after it. The tolerance absorbs rounding in positions and angles.
void ExpectVec(const Value& v, float x, float y, float z, const std::string& what) {
    ASSERT_EQ(v.Size(), 3u) << what;
    EXPECT_NEAR(v[0].AsDouble(), x, 1e-4) << what;
    EXPECT_NEAR(v[1].AsDouble(), y, 1e-4) << what;
    EXPECT_NEAR(v[2].AsDouble(), z, 1e-4) << what;
}

// One session goes through four states: running, paused, time scale 0 and component disabled. The
// counters are not reset between them, so each expected number builds on the ones before.
TEST_F(GameBinary, StepsFramesUnderPauseAndTimeScale) {
    auto p = StartAutomation();
    // The id is the caller's own tag, and the reply hands it back unchanged.
    Value loaded = Ok(*p, R"({"cmd": "load_scene", "scene": "Fixture_Automation", "id": "load"})");
    EXPECT_EQ(loaded.Get("id"), Value("load"));
    EXPECT_EQ(loaded.Get("scene"), Value("Fixture_Automation"));
    // The four are /Arena, /Arena/Marker, /Arena/Sleeper and /Probe, so the inactive Sleeper
    // counts.
    EXPECT_EQ(loaded.Get("objects"), Value(4));
    // This 4 is the scene's index and has nothing to do with the object count above.
    EXPECT_EQ(Ok(*p, R"({"cmd": "get_scene"})").Get("index"), Value(4));

    Value stepped = Ok(*p, R"({"cmd": "step", "seconds": 0.1})");
    EXPECT_EQ(stepped.Get("stepped"), Value(3)) << "ceil(0.1 s / (1/30 s))";
    EXPECT_EQ(stepped.Get("frame"), Value(3));
    EXPECT_EQ(ProbeInt(*p, "/Probe", "updates"), 3);
    // Fixed steps run on their own interval: 5 in 0.1 s is one per 0.02 s, against 3 frames in the
    // same time.
    EXPECT_EQ(ProbeInt(*p, "/Probe", "fixedSteps"), 5);
    EXPECT_EQ(ProbeInt(*p, "/Arena/Sleeper", "updates"), 0) << "inactive objects get no hooks";

    Ok(*p, R"({"cmd": "pause"})");
    // Stepping while paused is accepted rather than refused, but the ten frames do not happen: the
    // counter stays at 3.
    EXPECT_EQ(Ok(*p, R"({"cmd": "step", "frames": 10})").Get("frame"), Value(3));
    EXPECT_EQ(ProbeInt(*p, "/Probe", "updates"), 3);
    EXPECT_FALSE(Ok(*p, R"({"cmd": "resume"})").Get("paused").AsBool());

    // Scale 0 differs from a pause: frames still run and hooks are still called, so the frame and
    // update counts go from 3 to 6. Scaled time stays at 0.1, and with it the 5 fixed steps.
    Ok(*p, R"({"cmd": "set_time_scale", "scale": 0})");
    Value frozen = Ok(*p, R"({"cmd": "step", "frames": 3})");
    EXPECT_EQ(frozen.Get("frame"), Value(6));
    EXPECT_NEAR(frozen.Get("time").AsDouble(), 0.1, 1e-6) << "scaled time stands still";
    // Six frames of 1/30 s make 0.2 s, which also shows that the ten steps asked for under pause
    // added nothing.
    EXPECT_NEAR(frozen.Get("unscaledTime").AsDouble(), 0.2, 1e-6);
    EXPECT_EQ(ProbeInt(*p, "/Probe", "updates"), 6);
    EXPECT_EQ(ProbeInt(*p, "/Probe", "fixedSteps"), 5);

    Ok(*p, R"({"cmd": "set_enabled", "path": "/Probe", "component": "AutomationProbe", "enabled": false})");
    Ok(*p, R"({"cmd": "step"})");
    EXPECT_EQ(ProbeInt(*p, "/Probe", "updates"), 6) << "a disabled component gets no hooks";

    Ok(*p, R"({"cmd": "quit"})");
    EXPECT_EQ(p->Wait(), 0);
    // Read after Wait, when the process has written its last line.
    std::string err = test::ReadText(stderrPath());
    EXPECT_NE(err.find("Scene loaded: Fixture_Automation"), std::string::npos) << "logs go to stderr";
}

// The edits build on each other: where Arena is moved decides the later world position and
// distance, and the counter left by the calls is read again at the end.
TEST_F(GameBinary, ReadsAndWritesObjectsTransformsFieldsAndMethods) {
    auto p = StartAutomation({"--scene", "Fixture_Automation"});
    Value found = Ok(*p, R"({"cmd": "find_objects", "type": "AutomationProbe"})").Get("objects");
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(found.Size(), 2u);
    EXPECT_EQ(found[0].Get("path"), Value("/Arena/Sleeper")) << "creation order, inactive included";
    EXPECT_FALSE(found[0].Get("active").AsBool());
    EXPECT_EQ(found[1].Get("path"), Value("/Probe"));
    EXPECT_EQ(Ok(*p, R"({"cmd": "find_objects", "type": "Transform"})").Get("objects").Size(), 4u);

    Value t = Ok(*p, R"({"cmd": "get_transform", "path": "/Arena/Marker"})");
    // Arena sits at (10, 0, 0), so Marker's local (1, 2, 3) comes out as (11, 2, 3) in the world.
    ExpectVec(t.Get("position"), 11, 2, 3, "world position");
    ExpectVec(t.Get("localPosition"), 1, 2, 3, "local position");
    ExpectVec(t.Get("eulerAngles"), 0, 90, 0, "rotation");
    ExpectVec(t.Get("localScale"), 2, 2, 2, "scale");
    t = Ok(*p,
           R"({"cmd": "set_transform", "path": "/Arena/Marker", "position": [0, 5, 0], "eulerAngles": [0, 45, 0]})");
    // The position given is a world one, so the local value is (0, 5, 0) minus Arena's (10, 0, 0),
    // which is (-10, 5, 0).
    ExpectVec(t.Get("localPosition"), -10, 5, 0, "a world position under a moved parent");
    // Asks for the rotation through the generic field command, to show that it agrees with what
    // set_transform wrote.
    const char* getRotation =
        R"({"cmd": "get_field", "path": "/Arena/Marker", "component": "Transform", "field": "eulerAngles"})";
    ExpectVec(Ok(*p, getRotation).Get("value"), 0, 45, 0, "the transform's registered fields");
    // An index in the field name picks one part of a vector, here z. No component is named, and
    // the transform's field is found all the same.
    EXPECT_NEAR(Ok(*p, R"({"cmd": "set_field", "path": "/Arena", "field": "localPosition[2]", "value": 4})")
                    .Get("value")
                    .AsDouble(),
                4, 1e-6);
    // Arena is now at (10, 0, 4); adding Marker's local (-10, 5, 0) gives (0, 5, 4).
    ExpectVec(Ok(*p, R"({"cmd": "get_transform", "path": "/Arena/Marker"})").Get("position"), 0, 5, 4,
              "children follow their parent");

    Value active = Ok(*p, R"({"cmd": "set_active", "path": "/Arena", "active": false})");
    EXPECT_FALSE(active.Get("activeSelf").AsBool());
    // Marker keeps its own flag when its parent is switched off, and just the flag for the whole
    // hierarchy turns false.
    Value child = Ok(*p, R"({"cmd": "get_active", "path": "/Arena/Marker"})");
    EXPECT_TRUE(child.Get("activeSelf").AsBool());
    EXPECT_FALSE(child.Get("activeInHierarchy").AsBool());
    Ok(*p, R"({"cmd": "set_active", "path": "/Arena", "active": true})");

    EXPECT_EQ(Ok(*p, R"({"cmd": "get_field", "path": "/Probe", "field": "target"})").Get("value"),
              Value("/Arena/Marker"))
        << "references read back as paths";
    // The reply carries the field's value, so the write is checked without a second read.
    EXPECT_EQ(Ok(*p, R"({"cmd": "set_field", "path": "/Probe", "field": "target", "value": "/Arena"})").Get("value"),
              Value("/Arena"));
    EXPECT_EQ(Ok(*p, R"({"cmd": "set_field", "path": "/Probe", "field": "note", "value": "hello"})").Get("value"),
              Value("hello"));

    // Add keeps a running total in the counter field: 0 + 5 is 5, then 5 - 2 is 3.
    EXPECT_EQ(Ok(*p, R"({"cmd": "call", "path": "/Probe", "method": "Add", "args": [5]})").Get("result"), Value(5));
    EXPECT_EQ(Ok(*p, R"({"cmd": "call", "path": "/Probe", "method": "Add", "args": [-2]})").Get("result"), Value(3));
    EXPECT_EQ(ProbeInt(*p, "/Probe", "counter"), 3);
    // Arena was moved to (10, 0, 4) above, so the distance is the root of 100 + 16, about 10.77.
    // Without the earlier write to localPosition[2] it would be 10.
    EXPECT_NEAR(Ok(*p, R"({"cmd": "call", "path": "/Probe", "method": "DistanceTo", "args": ["/Arena"]})")
                    .Get("result")
                    .AsDouble(),
                std::sqrt(10.0 * 10 + 4 * 4), 1e-4)
        << "a path argument";

    Value described = Ok(*p, R"({"cmd": "get_object", "path": "/Probe"})");
    ASSERT_EQ(described.Get("components").Size(), 2u);
    const Value& probe = described.Get("components")[1];
    EXPECT_EQ(probe.Get("type"), Value("AutomationProbe"));
    EXPECT_EQ(probe.Get("fields").Get("counter"), Value(3));
    EXPECT_EQ(probe.Get("fields").Get("note"), Value("hello"));
    Ok(*p, R"({"cmd": "quit"})");
    EXPECT_EQ(p->Wait(), 0);
}

// Four processes follow one another on one save folder, and each has exited before the next opens
// the store. They end by quit, by end of input, by a kill after a committed frame, and by quit
// again.
TEST_F(GameBinary, StoreIsCommittedAtQuitEndOfInputAndEveryFrame) {
    {
        auto p = StartAutomation();
        Ok(*p, R"({"cmd": "store_set", "key": "cash", "value": 120})");
        Ok(*p, R"({"cmd": "store_set", "key": "name", "value": "Officer"})");
        Ok(*p, R"({"cmd": "quit"})");
        EXPECT_EQ(p->Wait(), 0);
    }
    {
        auto p = StartAutomation();
        EXPECT_EQ(Ok(*p, R"({"cmd": "store_get", "key": "cash"})").Get("value"), Value(120));
        // Written with a fraction on purpose: the last process checks that the type is still float
        // after the restarts.
        Ok(*p, R"({"cmd": "store_set", "key": "speed", "value": 2.5})");
        Ok(*p, R"({"cmd": "store_delete", "key": "name"})");
        p->CloseStdin();
        EXPECT_EQ(p->Wait(), 0) << "end of input ends the session cleanly";
    }
    {
        auto p = StartAutomation();
        Value keys = Ok(*p, R"({"cmd": "store_keys"})").Get("keys");
        // The name key is absent, so deletions are committed at end of input just as writes are.
        // Comparing arrays checks the order too.
        EXPECT_EQ(keys, Value(Value::Array{"cash", "speed"}));
        Ok(*p, R"({"cmd": "store_set", "key": "kept", "value": 1})");
        // This frame is the commit point that separates the two keys: kept is written before it,
        // lost after it.
        Ok(*p, R"({"cmd": "step"})");
        Ok(*p, R"({"cmd": "store_set", "key": "lost", "value": 1})");
        // SIGKILL gives the game no chance to commit on its way out, and Kill waits for the exit
        // before the folder is used again.
        p->Kill();
    }
    auto p = StartAutomation();
    EXPECT_TRUE(Ok(*p, R"({"cmd": "store_get", "key": "kept"})").Get("exists").AsBool())
        << "a frame commits the store, so a crash keeps it";
    EXPECT_FALSE(Ok(*p, R"({"cmd": "store_get", "key": "lost"})").Get("exists").AsBool())
        << "a write after the last commit dies with the process";
    EXPECT_EQ(Ok(*p, R"({"cmd": "store_get", "key": "speed"})").Get("type"), Value("float"));
    Ok(*p, R"({"cmd": "quit"})");
    EXPECT_EQ(p->Wait(), 0);
}

// A file-size limit is a full disk in miniature: the game goes on, keeps what it cannot write, shows why, and
// says at quit (and in its exit code) what is lost.
TEST_F(GameBinary, AFileSizeLimitFailsSavesWithoutKillingTheGame) {
    std::vector<std::string> args = Args({"--automation"});
    // The shell takes the game binary as $0 and the remaining arguments as $@. With exec the game
    // replaces the shell under the same process id, so Wait and the exit code belong to the game.
    // POSIX counts the limit in 512-byte blocks, so 256 allows 128 KiB per file.
    args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -f 256 && exec \"$0\" \"$@\""});
    auto p = Start(args);
    const std::string big(4000, 'x');
    int stepped = 0;
    // A new key of 4000 characters each round makes the store grow, and the step commits it. The
    // values alone pass 131072 bytes after 33 rounds, so 400 is a generous bound that stops the
    // loop if saving never fails.
    for (; stepped < 400; ++stepped) {
        Ok(*p, R"({"cmd": "store_set", "key": "k)" + std::to_string(stepped) + R"(", "value": ")" + big + "\"}");
        Ok(*p, R"({"cmd": "step"})");
        if (!Ok(*p, R"({"cmd": "store_status"})").Get("saving").AsBool()) break;
    }
    ASSERT_LT(stepped, 400) << "the limit was never reached";
    // Passing a file-size limit raises SIGXFSZ, which by default ends a process, so this reply
    // also shows that the game lives on.
    Value status = Ok(*p, R"({"cmd": "store_status"})");
    EXPECT_EQ(status.Get("notice"), Value("Cannot save: disk full"));
    EXPECT_GE(status.Get("pending").AsInt(), 1);
    // Writes are still accepted while saving fails, and frames still run.
    Ok(*p, R"({"cmd": "store_set", "key": "after", "value": 1})");
    Ok(*p, R"({"cmd": "step", "frames": 5})");
    // Send rather than Ok, because this quit is expected to answer with ok false. The process ends
    // all the same.
    Value quit = Send(*p, R"({"cmd": "quit"})");
    EXPECT_EQ(quit.Get("ok"), Value(false));
    EXPECT_NE(quit.Get("error").AsString().find("cannot save (disk full)"), std::string::npos)
        << engine::ToJson(quit);
    // A code of its own, apart from the 1 and 2 that ExitCodesTellWhatWentWrong expects for runs
    // that could not start.
    EXPECT_EQ(p->Wait(), 3) << "the exit code says progress was lost";
    const std::string err = test::ReadText(stderrPath());
    EXPECT_NE(err.find("island-patrol: cannot save (disk full)"), std::string::npos) << err;
    EXPECT_NE(err.find("they are lost: "), std::string::npos) << "the keys are named";
}

TEST_F(GameBinary, ReadsLogLinesAndSetsTheWallClock) {
    auto p = StartAutomation();
    // The mark remembers a place in the log, so lines written before it, such as those from
    // startup, stay out of the results.
    int64_t mark = Ok(*p, R"({"cmd": "log_mark"})").Get("mark").AsInt();
    Value refused = Send(*p, R"({"cmd": "load_scene", "scene": "Fixture_BadJson"})");
    EXPECT_FALSE(refused.Get("ok").AsBool());
    Ok(*p, R"({"cmd": "load_scene", "scene": "Fixture_Automation"})");
    Value lines = Ok(*p, R"({"cmd": "log_since", "mark": )" + std::to_string(mark) + "}").Get("lines");
    // Two loads, two lines: an error for the refused scene and an info line for the good one.
    ASSERT_EQ(lines.Size(), 2u) << engine::ToJson(lines);
    EXPECT_EQ(lines[0].Get("level"), Value("error"));
    EXPECT_NE(lines[0].Get("text").AsString().find("Fixture_BadJson.json: not valid JSON"), std::string::npos);
    EXPECT_EQ(lines[1].Get("level"), Value("info"));
    EXPECT_EQ(lines[1].Get("text"), Value("Scene loaded: Fixture_Automation"));
    // The level filter leaves the one error out of the same two lines.
    EXPECT_EQ(Ok(*p, R"({"cmd": "log_since", "mark": )" + std::to_string(mark) + R"(, "level": "error"})")
                  .Get("lines")
                  .Size(),
              1u);

    EXPECT_EQ(Ok(*p, R"({"cmd": "set_clock", "utc": "2030-06-01T12:00:00Z"})").Get("utc"),
              Value("2030-06-01T12:00:00.0000000Z"));
    // Stepping must not move a clock that was set: 86400 s later is exactly noon the next day, not
    // two seconds past it.
    Ok(*p, R"({"cmd": "step", "seconds": 2})");
    EXPECT_EQ(Ok(*p, R"({"cmd": "advance_clock", "seconds": 86400})").Get("utc"),
              Value("2030-06-02T12:00:00.0000000Z"));
    Ok(*p, R"({"cmd": "quit"})");
    EXPECT_EQ(p->Wait(), 0);
}

TEST_F(GameBinary, BadInputNeverEndsTheSession) {
    auto p = StartAutomation({"--scene", "Fixture_Automation"});
    // The entries cover text that is not JSON, JSON that is not an object, unknown or incomplete
    // commands, wrong types, a number beyond double, deep nesting and a long unfinished string.
    // The scene is loaded so that those naming /Probe fail on their own fault and not on a missing
    // object.
    const std::string bad[] = {
        "garbage",
        "{",
        "\xff\xfe\x01 not text",
        "null",
        "\"just text\"",
        "{\"cmd\": null}",
        "{\"cmd\": \"explode\"}",
        "{\"cmd\": \"get_field\"}",
        "{\"cmd\": \"get_field\", \"path\": \"/Probe\", \"field\": \"rows[\"}",
        "{\"cmd\": \"set_field\", \"path\": \"/Probe\", \"field\": \"counter\", \"value\": \"x\"}",
        "{\"cmd\": \"call\", \"path\": \"/Probe\", \"method\": \"Add\", \"args\": [\"five\"]}",
        "{\"cmd\": \"call\", \"path\": \"/Probe\", \"method\": \"DistanceTo\", \"args\": [\"/Nowhere\"]}",
        "{\"cmd\": \"step\", \"frames\": 1e400}",
        "{\"cmd\": \"set_transform\", \"path\": \"/Probe\", \"position\": \"up\"}",
        std::string(200000, '['),
        "{\"cmd\": \"store_set\", \"key\": \"k\", \"value\": \"" + std::string(100000, 'x'),
    };
    for (const std::string& line : bad) {
        Value reply = Send(*p, line);
        // The text is cut to 80 characters, or the longest entry would put 200000 brackets in the
        // failure message.
        EXPECT_FALSE(reply.Get("ok").AsBool()) << line.substr(0, 80);
        EXPECT_FALSE(reply.Get("error").AsString().empty()) << line.substr(0, 80);
    }
    // One missing or extra reply to the lines above would shift the answers, and this id would not
    // match.
    EXPECT_EQ(Ok(*p, R"({"cmd": "get_field", "path": "/Probe", "field": "counter", "id": 99})").Get("id"), Value(99))
        << "still answering, in order";
    EXPECT_EQ(ProbeInt(*p, "/Probe", "counter"), 0) << "refused writes and calls changed nothing";
    // Still frame 0, so the step with the overflowing count ran nothing.
    EXPECT_EQ(Ok(*p, R"({"cmd": "get_time"})").Get("frame"), Value(0));
    p->CloseStdin();
    EXPECT_EQ(p->Wait(), 0);
}

TEST_F(GameBinary, HeadlessRunPrintsASummary) {
    RunResult r = Run(Args({"--scene", "Fixture_Automation", "--seconds", "5"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene: Fixture_Automation\n"), std::string::npos) << r.out;
    // 5 s at the default 1/30 s is 150 frames. Including the newline keeps a longer number such as
    // 1500 from matching.
    EXPECT_NE(r.out.find("frames: 150\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("simulated seconds: 5.000\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("objects: 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error lines: 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("seed: 5489\n"), std::string::npos) << r.out;

    // Without --scene: build index 0, whose test components this program does not have: one error line for each
    // of its seven Probe entries (four objects, the template's two, the placement's override).
    r = Run(Args({"--frames", "2", "--frame-time", "0.25"}));
    // Unknown components are logged and counted, but they do not make the run fail.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene: Fixture_Main\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("simulated seconds: 0.500\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error lines: 7\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("unknown component type \"Probe\""), std::string::npos);
}

// Code 1 stands for data or a store that cannot be opened, code 2 for a command line that is
// refused.
TEST_F(GameBinary, ExitCodesTellWhatWentWrong) {
    fs::create_directories(dir / "empty");
    {
        // A plain file where a folder would have to be, so the save folder beneath it cannot be
        // created.
        std::ofstream blocker(dir / "file");
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {Args({"--scene", "Fixture_BadJson"}), 1, "is missing or not valid JSON"},
        {Args({"--scene", "Nowhere"}), 1, "no scene named \"Nowhere\""},
        {{IP_GAME_BINARY, "--headless", "--data-dir", (dir / "empty").string(), "--save-dir", saveDir}, 1,
         "no scenes listed"},
        {{IP_GAME_BINARY, "--headless", "--data-dir", IP_TEST_FIXTURES, "--save-dir", (dir / "file" / "s").string()}, 1,
         "cannot open the store"},
        {Args({"--frames", "many"}), 2, "--frames needs a whole number"},
        {Args({"--automation", "--frames", "3"}), 2, "use the \"step\" command"},
        {Args({"--what"}), 2, "unknown argument \"--what\""},
        {Args({"--seconds", "1e308", "--save-dir", (dir / "untouched").string()}, false), 2,
         "--seconds 1e+308 is more frames than a run can have"},
    };
    for (const Case& c : cases) {
        RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "failures print nothing on stdout";
    }
    EXPECT_FALSE(fs::exists(dir / "untouched")) << "a bad command line is refused before the store opens";
    RunResult help = Run({IP_GAME_BINARY, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
    EXPECT_EQ(help.out.rfind("Usage: island-patrol", 0), 0u) << help.out;
}

TEST_F(GameBinary, SeedsRepeatRuns) {
    // Starts a fresh process per call and returns its four draws as one string. The spaces keep 1,
    // 23 apart from 12, 3, and the wide range makes it very unlikely that two seeds agree by
    // chance.
    auto draws = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--automation", "--scene", "Fixture_Automation"});
        auto p = Start(Args(extra));
        std::string seq;
        for (int i = 0; i < 4; ++i) {
            Value draw = Ok(*p, R"({"cmd": "call", "path": "/Probe", "method": "Draw", "args": [0, 1000000]})");
            seq += engine::ToJson(draw.Get("result")) + " ";
        }
        Ok(*p, R"({"cmd": "quit"})");
        EXPECT_EQ(p->Wait(), 0);
        return seq;
    };
    std::string headless = draws({});
    EXPECT_EQ(draws({}), headless) << "headless runs repeat without --seed";
    EXPECT_EQ(draws({"--seed", "5489"}), headless) << "the fixed headless seed";
    std::string seven = draws({"--seed", "7"});
    EXPECT_EQ(draws({"--seed", "7"}), seven);
    EXPECT_NE(seven, headless);
    EXPECT_NE(draws({"--seed", "8"}), seven);
}

TEST_F(GameBinary, SaveFolderDefaultsToXdgDataHomeThenHomeAndIsCreated) {
    std::string xdg = (dir / "xdg").string();
    std::string home = (dir / "home").string();
    // Both variables point into the test's directory, which keeps the run away from the user's
    // real saves and shows that XDG_DATA_HOME wins when both are set.
    RunResult r = Run(Args({}, /*withSaveDir=*/false), {"XDG_DATA_HOME=" + xdg, "HOME=" + home});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "xdg" / "island-patrol" / "store.db"));

    // A name without a value removes the variable, which leaves HOME to decide.
    r = Run(Args({}, false), {"XDG_DATA_HOME", "HOME=" + home});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "island-patrol" / "store.db"));

    // Three levels are missing here, and the game has to create them all.
    r = Run(Args({"--save-dir", (dir / "a" / "b" / "c").string()}, false));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "c" / "store.db"));
}

TEST_F(GameBinary, WithoutHeadlessOpensTheWindowOrSaysWhyNotAndRunsHeadless) {
    // Built by hand because Args would add --headless.
    std::vector<std::string> args{IP_GAME_BINARY, "--data-dir", IP_TEST_FIXTURES, "--save-dir", saveDir, "--scene",
                                  "Fixture_Automation", "--frames", "3"};
    // The offscreen driver is a display without a screen: the window opens there and plays three frames.
    RunResult r = Run(args, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("window (offscreen)"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("frames: 3\n"), std::string::npos) << r.out;

    // No display: SDL would settle on its offscreen driver, which is no window to play in. And SDL's dummy
    // driver gives windows without OpenGL. Either way the run says so and goes on headless.
    for (const char* driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=dummy"}) {
        // The display variables are removed as well, so a desktop session around the test cannot
        // supply a window.
        r = Run(args, {driver, "DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("no window ("), std::string::npos) << driver << ": " << r.err;
        EXPECT_NE(r.err.find("headless"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("frames: 3\nsimulated seconds: 0.100\n"), std::string::npos) << r.out;
    }
}

}  // namespace
