// Text: label runs as pixels through SDL2_ttf, in one font (DejaVu Sans Bold by default).
//
// Render lays the runs out as the label shows them: lines break at "\n" and, when a wrap width is given, at
// spaces before a word would pass it (a single word wider than the line overflows); each line is aligned
// left, centred or right inside the block. The result is straight-alpha RGBA in the runs' colours, so one
// texture shows several colours; the caller multiplies the view's alpha in when drawing. An outline is the
// font's own outlined glyphs (SDL2_ttf) drawn under the text. Fonts are opened once per pixel size.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/label.h"
#include "frontend/image.h"

namespace frontend {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

/// A rim of `pixels` around every glyph, in one colour; none at 0.
struct TextOutline {
    int pixels = 0;
    engine::Color color{0, 0, 0, 1};
};

/// The font the front end uses unless told otherwise (Debian's fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextRenderer {
public:
    /// Null, with the reason, when SDL2_ttf cannot start or the font cannot be opened.
    static std::unique_ptr<TextRenderer> Open(const std::string& fontPath, std::string& error);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// `pixelSize` >= 1; `wrapWidth` in pixels, 0 = no wrapping. An empty image for text with nothing to show.
    /// An outline widens the image by its pixels on every side; the text stays where it was inside it.
    RgbaImage Render(const std::vector<engine::TextRun>& runs, int pixelSize, int wrapWidth, TextAlign align,
                     const TextOutline& outline = {});
    /// Whether the font has a glyph for the code point.
    bool HasGlyph(uint32_t codepoint);
    /// Line height in pixels at a size.
    int LineHeight(int pixelSize);

private:
    struct Piece {
        std::string text;
        engine::Color color;
        int width = 0;
    };
    using Line = std::vector<Piece>;

    TextRenderer() = default;
    TTF_Font* Font(int pixelSize);
    int Width(TTF_Font* font, const std::string& text);
    std::vector<Line> Layout(TTF_Font* font, const std::vector<engine::TextRun>& runs, int wrapWidth);
    void Blit(TTF_Font* font, const std::string& text, engine::Color color, int x, int y, RgbaImage& out);

    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace frontend
