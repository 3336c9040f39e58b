// The game's loop in its window (hidden, offscreen driver): frames of the frame time, paced to the clock, and
// the end the game asks for with its quit button. Skipped where no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/desktop.h"
#include "app/runner.h"
#include "engine/world/world.h"
#include "frontend/frontend.h"

namespace {

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_unique<app::Runner>(app::RunnerConfig{IP_TEST_FIXTURES, "", 1.0 / 30, 1});
        frontend::FrontendConfig config;
        config.window.visible = false;
        config.window.offscreenFirst = true;
        config.audio = false;
        std::string error;
        fe = frontend::Frontend::Create(runner->world(), config, error);
        if (!fe) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine: " << error;
        ASSERT_TRUE(runner->LoadScene("Fixture_Render", error)) << error;
    }
    void TearDown() override {
        fe.reset();
        runner.reset();
    }

    std::unique_ptr<app::Runner> runner;
    std::unique_ptr<frontend::Frontend> fe;
};

}  // namespace

TEST_F(WindowRun, FramesLastTheFrameTimeAndComeAtItsPace) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app::RunWindow(*runner, *fe, 15), 15);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR(runner->world().time().unscaledTime, 0.5, 1e-4) << "15 frames of 1/30 s";
    EXPECT_GE(took, 0.45) << "not faster than the clock";
    EXPECT_TRUE(runner->world().paused()) << "the run ends with the application pause";
}

TEST_F(WindowRun, TheGamesQuitEndsTheRun) {
    runner->world().RequestQuit();
    EXPECT_EQ(app::RunWindow(*runner, *fe, 100), 0);
}
