#include <gtest/gtest.h>

#include "engine/util/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read log lines through LogCapture; the console shows only what goes wrong.
    engine::log::SetConsoleLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
