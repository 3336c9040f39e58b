#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/util/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never need a display or a sound card; a driver set by the caller wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Tests read log lines through LogCapture; the console shows only what goes wrong.
    engine::log::SetConsoleLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
