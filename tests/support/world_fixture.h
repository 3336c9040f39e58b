// A fresh World per test, reading data from tests/fixtures, with an in-memory store.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/world/world.h"

namespace test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<engine::World>(engine::WorldConfig{IP_TEST_FIXTURES, ""}); }
    void TearDown() override { world.reset(); }

    /// Runs `frames` frames of `dt` seconds each.
    void Step(int frames = 1, double dt = 1.0 / 30) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }

    std::unique_ptr<engine::World> world;
};

}  // namespace test
