/*
 * Turns coloured text runs into one RGBA image in two stages: Layout measures the runs and breaks
 * them into lines of pieces, then Render adds up the piece widths, places each line and has Blit
 * draw it. Both stages work on the same TTF_Font, which Font opens on first use and keeps in
 * fonts_ until the destructor. Because that handle is shared, an outline set for drawing has to be
 * put back to 0 before the next measurement.
 */
#include "frontend/text.h"

#include <algorithm>

namespace frontend {
namespace {

constexpr int kMaxPixelSize = 512;

/// Splits at spaces, keeping each word's following spaces with it ("a  b" -> "a  ", "b").
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        // Leading spaces become a piece of their own: "  a" gives "  " and "a". With no space left
        // both searches return npos, and the rest of the text is the last word.
        size_t end = text.find_first_not_of(' ', text.find(' ', i));
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string TrimRight(std::string s) {
    // For a string of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

std::unique_ptr<TextRenderer> TextRenderer::Open(const std::string& fontPath, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf does not start: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<TextRenderer> t(new TextRenderer());
    t->path_ = fontPath;
    // A trial open at size 32 reports a bad path here rather than at the first Render; HasGlyph
    // later reuses this cached size.
    if (!t->Font(32)) {
        error = "cannot open the font " + fontPath + ": " + TTF_GetError();
        return nullptr;
    }
    return t;
}

TextRenderer::~TextRenderer() {
    // Fonts must be closed while SDL2_ttf is still running, so TTF_Quit comes last.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* TextRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[pixelSize] = f;
    return f;
}

bool TextRenderer::HasGlyph(uint32_t codepoint) {
    TTF_Font* f = Font(32);
    return f && TTF_GlyphIsProvided32(f, codepoint);
}

int TextRenderer::LineHeight(int pixelSize) {
    TTF_Font* f = Font(pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

int TextRenderer::Width(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<TextRenderer::Line> TextRenderer::Layout(TTF_Font* font, const std::vector<engine::TextRun>& runs,
                                                     int wrapWidth) {
    std::vector<Line> lines(1);
    int lineWidth = 0;
    for (const engine::TextRun& run : runs) {
        std::string_view rest = run.text;
        while (true) {
            size_t nl = rest.find('\n');
            for (std::string& word : Words(rest.substr(0, nl))) {
                // w includes the trailing spaces and moves the line on; shown leaves them out and
                // decides the break. With a wrap width of 100 and lineWidth 60, a word of w 45 and
                // shown 35 still fits (95), then lineWidth becomes 105 and the next word breaks.
                int w = Width(font, word);
                int shown = Width(font, TrimRight(word));
                // The check for an empty line keeps an overlong word from leaving a blank line
                // above it.
                if (wrapWidth > 0 && !lines.back().empty() && lineWidth + shown > wrapWidth) {
                    lines.emplace_back();
                    lineWidth = 0;
                }
                lines.back().push_back({std::move(word), run.color, w});
                lineWidth += w;
            }
            if (nl == std::string_view::npos) break;
            lines.emplace_back();
            lineWidth = 0;
            rest = rest.substr(nl + 1);
        }
    }
    // Spaces at a line's end take no room.
    for (Line& line : lines)
        if (!line.empty()) {
            // Render aligns by the sum of the piece widths, so the last one is measured again
            // without its spaces; otherwise right-aligned lines would stop short of the edge.
            line.back().text = TrimRight(line.back().text);
            line.back().width = Width(font, line.back().text);
        }
    return lines;
}

void TextRenderer::Blit(TTF_Font* font, const std::string& text, engine::Color color, int x, int y, RgbaImage& out) {
    if (text.find_first_not_of(' ') == std::string::npos) return;
    // Rendered in white, since only the alpha, the glyph's coverage, is read below; the colour
    // comes in with BlendOver.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
        for (int col = 0; col < argb->w; ++col)
            if (uint32_t a = src[col] >> 24) out.BlendOver(x + col, y + row, color, a / 255.0f);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

RgbaImage TextRenderer::Render(const std::vector<engine::TextRun>& runs, int pixelSize, int wrapWidth,
                               TextAlign align, const TextOutline& outline) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    std::vector<Line> lines = Layout(font, runs, wrapWidth);
    int width = 0;
    bool visible = false;
    for (const Line& line : lines) {
        int w = 0;
        for (const Piece& p : line) {
            w += p.width;
            visible = visible || p.text.find_first_not_of(' ') != std::string::npos;
        }
        width = std::max(width, w);
    }
    if (!visible || width == 0) return {};
    const int lineHeight = TTF_FontLineSkip(font);
    const int rim = std::max(0, outline.pixels);
    RgbaImage image(width + 2 * rim, lineHeight * static_cast<int>(lines.size()) + 2 * rim);
    // The outlined glyphs first, all of them, so no rim covers a neighbouring letter.
    for (int pass = rim > 0 ? 0 : 1; pass < 2; ++pass) {
        if (pass == 0) TTF_SetFontOutline(font, rim);
        for (size_t i = 0; i < lines.size(); ++i) {
            int w = 0;
            for (const Piece& p : lines[i]) w += p.width;
            // With rim 2, width 100 and a line of w 60, x starts at 2 for left, 22 for centre and
            // 42 for right. The outline pass draws 2 pixels further left, so a left-aligned rim
            // begins at 0.
            int x = rim + (align == TextAlign::Left ? 0 : (align == TextAlign::Center ? (width - w) / 2 : width - w));
            const int y = rim + static_cast<int>(i) * lineHeight;
            for (const Piece& p : lines[i]) {
                // An outlined glyph is the plain one grown by the rim on every side.
                if (pass == 0)
                    Blit(font, p.text, outline.color, x - rim, y - rim, image);
                else
                    Blit(font, p.text, p.color, x, y, image);
                x += p.width;
            }
        }
        if (pass == 0) TTF_SetFontOutline(font, 0);
    }
    return image;
}

}  // namespace frontend
