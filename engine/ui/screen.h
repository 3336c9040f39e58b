// Screen: the size of the window in pixels, as the front end reports it (origin bottom-left, y up).
//
// Headless runs keep the portrait default of 1080 x 1920. The size lives in the current World's UI system,
// so each World (each test) starts from the default; without a World the default is reported. Changing the
// size re-lays out every canvas at once.
#pragma once

#include "engine/math/vec.h"

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    /// Sizes below one pixel (a minimised window) are refused with a log line.
    static void SetSize(int width, int height);
};

}  // namespace engine
