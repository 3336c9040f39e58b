// A World reading tests/fixtures, drawn by a hidden Frontend of 540 x 960 (the game's default window).
//
// The window comes from SDL's offscreen driver (EGL, no display needed; also what ctest's SDL_VIDEODRIVER
// names), or else from any driver SDL finds. A machine on which no OpenGL 3.3 core context can be made at
// all skips these tests with SDL's reason; anything else that fails (the font, a shader) fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/world/world.h"
#include "engine/data/scene_manager.h"
#include "frontend/frontend.h"

namespace test {

class FrontendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        frontend::WindowConfig probe;
        probe.visible = false;
        probe.offscreenFirst = true;
        noGl() = frontend::Window::Open(probe, error) ? std::string() : error;
    }

    void SetUp() override {
        if (!noGl().empty()) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine: " << noGl();
        world = std::make_unique<engine::World>(engine::WorldConfig{IP_TEST_FIXTURES, ""});
        frontend::FrontendConfig config;
        config.window.visible = false;
        config.window.offscreenFirst = true;
        config.window.vsync = false;
        config.audio = false;
        std::string error;
        fe = frontend::Frontend::Create(*world, config, error);
        ASSERT_TRUE(fe) << error;
    }
    void TearDown() override {
        fe.reset();
        world.reset();
    }

    void Load(const std::string& scene) {
        world->scenes().LoadScene(scene);
        world->scenes().ApplyPendingSwitch();
    }
    /// Frames of 1/30 s, each drawn.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 30, [this] { fe->DrawFrame(); });
    }

    static std::string& noGl() {
        static std::string reason;
        return reason;
    }

    std::unique_ptr<engine::World> world;
    std::unique_ptr<frontend::Frontend> fe;
};

}  // namespace test
