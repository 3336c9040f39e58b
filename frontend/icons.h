// Icons: sprite names drawn as generated pictures, so the game needs no image files.
//
// A sprite name is split into lower-case words (at camel case, digits and punctuation: "heartEmptyWhite" is
// heart, empty, white). The first rule whose words all appear picks a shape, its colour and a glyph drawn on
// it ("icon_cash" is a gold coin with "$"); plain words like "panel", "button" or "knob" give white shapes
// that the image's colour tints. Any other name gets a rounded square in a colour of its own (from the
// name) with its first letter, so different unknown sprites still look different.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "frontend/image.h"

namespace frontend {

class TextRenderer;

enum class IconShape { RoundedSquare, Circle, Ring, Star, Heart, Shield, Diamond, Arrow };

struct IconSpec {
    IconShape shape = IconShape::RoundedSquare;
    engine::Color fill = engine::Color::White();
    std::string glyph;  ///< UTF-8, empty = none
    engine::Color glyphColor = engine::Color::White();
};

std::vector<std::string> SpriteWords(std::string_view spriteName);
IconSpec IconFor(std::string_view spriteName);
/// The icon at `size` x `size` pixels; `glyphs` draws the glyph (none without it, or when the font lacks it).
RgbaImage DrawIcon(const IconSpec& desc, int size, TextRenderer* glyphs);

}  // namespace frontend
