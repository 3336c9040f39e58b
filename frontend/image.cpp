/*
 * Blends one colour over one pixel of a straight-alpha image, dropping writes that fall outside
 * it.
 */
#include "frontend/image.h"

#include <cmath>

namespace frontend {

void RgbaImage::BlendOver(int x, int y, engine::Color color, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float srcA = engine::mathf::Clamp01(color.a * coverage);
    if (srcA <= 0) return;
    uint8_t* p = at(x, y);
    float dstA = p[3] / 255.0f;
    float outA = srcA + dstA * (1 - srcA);
    auto mix = [&](float src, uint8_t dst) {
        // Weighted by alpha, then divided by outA, which is above zero because srcA is. Over a
        // fully clear pixel the source colour comes through unchanged.
        float v = (src * srcA + dst / 255.0f * dstA * (1 - srcA)) / outA;
        return static_cast<uint8_t>(std::lround(engine::mathf::Clamp01(v) * 255));
    };
    p[0] = mix(color.r, p[0]);
    p[1] = mix(color.g, p[1]);
    p[2] = mix(color.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(outA * 255));
}

}  // namespace frontend
