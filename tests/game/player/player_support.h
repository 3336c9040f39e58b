// Helpers for the controller tests: a real scene in a World, its live controller, the HUD joystick driven
// directly, one finger, and time in seconds of 1/30 s frames (each second holds 50 physics steps).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/render/camera.h"
#include "engine/util/log.h"
#include "engine/ui/rect_transform.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_controller_base.h"
#include "src/ui/canvas_manager.h"

namespace playertest {

/// Runs `seconds` of 1/30 s frames.
inline void Run(engine::World& world, double seconds) { gametest::Step(world, static_cast<int>(std::lround(seconds * 30))); }

/// A scene of data/ loaded and run until its controller has started and applied its upgrades (0.5 s).
class SceneTest : public ::testing::Test {
protected:
    void Open(const std::string& scene) {
        world = gametest::WorldWithScene(scene, 15);
        ASSERT_NE(Player(), nullptr) << scene << " spawned no controller";
    }
    void Run(double seconds) { playertest::Run(*world, seconds); }

    static PlayerControllerBase* Player() { return ZEBGameManager::Instance()->pcBase.get(); }
    static PlayerController* Officer() { return ZEBGameManager::Instance()->pc.get(); }
    static PlayerControllerBoat* Ship() { return ZEBGameManager::Instance()->pcBoat.get(); }
    static engine::Joystick& Stick() { return *CanvasManager::Instance()->joyStick; }
    static engine::CanvasGroup& Knob() { return *CanvasManager::Instance()->circleKnobCanvasGroup; }
    static float FieldOfView() { return engine::Camera::main()->fieldOfView; }

    /// A finger down at `at` (pixels), over UI as the hit test finds it, delivered by the next frame.
    void FingerDown(engine::Vec2 at = {540, 600}) {
        engine::Input::Current().QueueFingerDown(at);
        gametest::Step(*world);
    }
    void FingerUp(engine::Vec2 at = {540, 600}) {
        engine::Input::Current().QueueFingerUp(at);
        gametest::Step(*world);
    }
    /// The centre of a HUD element, in pixels.
    static engine::Vec2 ScreenCentre(const std::string& path) {
        return gametest::At<engine::RectTransform>(path)->ScreenRect().center();
    }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

/// Each axis within `tolerance`; use as EXPECT_TRUE(Near(a, b)) << "why".
inline ::testing::AssertionResult Near(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-3f) {
    engine::Vec3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                                         << tolerance << " of (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

}  // namespace playertest
