// island-patrol with its front end, end to end: --screenshot with and without a display, a timed run in the
// window, the run without any display, and the automation server with a window (offscreen driver): its
// screenshot command and the window's screen size.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "e2e/support/child_process.h"
#include "e2e/support/replies.h"
#include "engine/data/temp_dir.h"
#include "support/png_size.h"

namespace fs = std::filesystem;
using engine::Value;
using test::Ok;
using test::Send;
using namespace std::chrono_literals;

namespace {

// Launches the game with its window code in play and checks the pictures, timing and messages it
// produces under different SDL drivers. The environment passed to each process picks the driver,
// or takes the display away. Run serves launches that finish by themselves, while the automation
// test holds its process open and sends it commands. Every launch in a test writes to the same
// stderr file, emptied at each start, so its text must be read before another process begins.
class FrontendBinary : public ::testing::Test {
protected:
    // Leaves out --headless, so a launch tries for a window unless the test adds that flag.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        std::vector<std::string> args{IP_GAME_BINARY, "--data-dir", IP_TEST_FIXTURES, "--save-dir",
                                      (dir / "save").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    struct RunResult {
        std::optional<int> exitCode;
        std::string out, err;
    };
    RunResult Run(std::vector<std::string> args, std::vector<std::string> env) {
        test::ChildProcess p(args, stderrPath(), env);
        EXPECT_TRUE(p.started());
        p.CloseStdin();
        RunResult r;
        // Both waits get 30 s in place of the default 10, and stdout is drained first so that a
        // full pipe cannot hold up the exit.
        r.out = p.ReadAll(30s);
        r.exitCode = p.Wait(30s);
        r.err = test::ReadText(stderrPath());
        return r;
    }
    std::string stderrPath() const { return (dir / "stderr.txt").string(); }

    TempDir temp;
    // Refers to the path of temp, so temp must stay declared above it: members are initialised in
    // that order.
    const fs::path& dir = temp.Path();
};

TEST_F(FrontendBinary, ScreenshotRunsDrawWithoutADisplayAndWriteThePng) {
    const fs::path shot = dir / "shot.png";
    // No display and no driver asked for: the screenshot takes the offscreen driver by itself.
    RunResult r = Run(Args({"--scene", "Fixture_Render", "--screenshot", shot.string(), "--frames", "3"}),
                      {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    // Fatal, since the checks on the picture mean nothing after a failed run.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screenshot: " + shot.string() + " (540x960)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("seed: 5489\n"), std::string::npos) << "screenshot runs repeat like headless ones";
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(test::PngSize(shot), (std::pair{540, 960}));

    // The picture's folder is not created for it, unlike a missing save folder.
    r = Run(Args({"--scene", "Fixture_Render", "--screenshot", (dir / "missing" / "x.png").string()}), {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;

    // A driver named by the user is kept and not swapped for the offscreen one. The first run's
    // shot.png is still there, so the exit code and message are what count, not the file.
    r = Run(Args({"--scene", "Fixture_Render", "--screenshot", shot.string()}), {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 1) << "a driver without OpenGL cannot draw it";
    EXPECT_NE(r.err.find("cannot draw the screenshot"), std::string::npos) << r.err;
}

TEST_F(FrontendBinary, ATimedRunInTheWindowPlaysItsFramesOfFrameTimeInRealTime) {
    const auto start = std::chrono::steady_clock::now();
    RunResult r = Run(Args({"--scene", "Fixture_Render", "--seconds", "1"}),
                      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("window (offscreen)"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("frames: 30\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("simulated seconds: 1.000\n"), std::string::npos) << "frames x frame time: " << r.out;
    // 30 frames of 1/30 s should take 1 s, with a little slack allowed. The time includes starting
    // and ending the process, so there is no upper bound.
    EXPECT_GE(took, 0.9) << "paced to the clock even where the swap does not wait for the screen";
}

TEST_F(FrontendBinary, WithoutAnyDisplayTheOnlyWordsOnStderrAreTheGamesOwn) {
    RunResult r = Run(Args({"--scene", "Fixture_Render", "--frames", "3"}),
                      {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The position 0 makes this a prefix test, so nothing may come before the line. Three frames
    // of 1/30 s give the 0.1 s.
    EXPECT_EQ(r.err.rfind("island-patrol: no window (no display); running 0.1 s headless\n", 0), 0u)
        << "the first line says it, once, for the length asked: " << r.err;
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
    // Leaving off the first letter matches both Error and error.
    EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("frames: 3\n"), std::string::npos) << r.out;
}

TEST_F(FrontendBinary, AutomationWithAWindowTakesScreenshotsAndUsesTheWindowSize) {
    test::ChildProcess p(Args({"--automation", "--scene", "Fixture_Render"}), stderrPath(),
                         {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(p.started());
    Ok(p, R"({"cmd": "step", "frames": 2})");
    // The Play button sits 130 pixels up the middle of the 540 x 960 window.
    Value hit = Ok(p, R"({"cmd": "hit_test", "x": 270, "y": 130})");
    EXPECT_EQ(hit.Get("button"), Value("/Hud/Play"));
    EXPECT_EQ(Ok(p, R"({"cmd": "get_input"})").Get("screen"), (Value(Value::Array{540, 960})));

    const fs::path shot = dir / "auto.png";
    Value reply = Ok(p, R"({"cmd": "screenshot", "path": ")" + shot.string() + R"("})");
    EXPECT_EQ(reply.Get("width"), Value(540));
    EXPECT_EQ(test::PngSize(shot), (std::pair{540, 960}));
    // The folder is the same as for the accepted picture, so the ending alone causes the refusal.
    Value refused = Send(p, R"({"cmd": "screenshot", "path": ")" + (dir / "auto.txt").string() + R"("})");
    EXPECT_FALSE(refused.Get("ok").AsBool());
    EXPECT_EQ(refused.Get("error"), Value("\"path\" must name a .png file"));
    Ok(p, R"({"cmd": "quit"})");
    EXPECT_EQ(p.Wait(), 0);
    // Has to come before the second process starts, which empties this file.
    EXPECT_NE(test::ReadText(stderrPath()).find("window (offscreen)"), std::string::npos);

    // Gets no quit; its destructor kills it when the test ends.
    test::ChildProcess headless(Args({"--headless", "--automation", "--scene", "Fixture_Render"}), stderrPath());
    Value none = Send(headless, R"({"cmd": "screenshot", "path": ")" + shot.string() + R"("})");
    EXPECT_FALSE(none.Get("ok").AsBool());
    EXPECT_NE(none.Get("error").AsString().find("no window"), std::string::npos);
    // The same button at twice the scale: 270 and 130 in the 540 x 960 window become 540 and 260
    // here.
    EXPECT_EQ(Ok(headless, R"({"cmd": "hit_test", "x": 540, "y": 260})").Get("button"), Value("/Hud/Play"))
        << "headless the screen is the 1080 x 1920 reference";
}

}  // namespace
