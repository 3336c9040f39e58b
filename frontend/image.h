// RgbaImage: pixels made on the CPU (text, icons, screenshots) before they go to a texture or a file.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace frontend {

/// Straight (not premultiplied) RGBA8, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    /// Puts `color` with `coverage` (0..1) over the pixel (the usual "over" blend, straight alpha).
    void BlendOver(int x, int y, engine::Color color, float coverage);
};

}  // namespace frontend
