/*
 * Draws a small picture for a sprite from its name alone. IconFor splits the name into lower-case
 * words, takes the first rule whose words all occur, and otherwise derives a colour from a hash of
 * the name and a glyph from its first character. DrawIcon then turns that description into pixels:
 * a signed distance function per shape gives soft edges and a darker rim, and the glyph is laid
 * over the middle if the text renderer has it.
 */
#include "frontend/icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "frontend/text.h"

namespace frontend {
namespace {

using engine::Color;

constexpr Color kGold{0.98f, 0.77f, 0.12f};
constexpr Color kDarkGold{0.48f, 0.32f, 0.0f};
constexpr Color kNavy{0.11f, 0.21f, 0.38f};
constexpr Color kRed{0.89f, 0.2f, 0.22f};
constexpr Color kGreen{0.25f, 0.72f, 0.3f};
constexpr Color kSteel{0.42f, 0.56f, 0.72f};
constexpr Color kSlate{0.35f, 0.38f, 0.44f};
constexpr Color kPurple{0.55f, 0.3f, 0.85f};
constexpr Color kOrange{0.98f, 0.55f, 0.12f};
constexpr Color kTeal{0.12f, 0.6f, 0.62f};
constexpr Color kWhite = Color::White();

struct Rule {
    std::initializer_list<const char*> words;  ///< all must appear
    IconShape shape;
    Color fill;
    const char* glyph;
    Color glyphColor;
};

// First match wins, so the more particular rules come first.
const Rule kRules[] = {
    {{"heart", "empty", "white"}, IconShape::Heart, {1, 1, 1, 0.45f}, "", kWhite},
    {{"heart", "empty"}, IconShape::Heart, {0.3f, 0.3f, 0.32f}, "", kWhite},
    {{"heart"}, IconShape::Heart, kRed, "", kWhite},
    {{"cash"}, IconShape::Circle, kGold, "$", kDarkGold},
    {{"coin"}, IconShape::Circle, kGold, "$", kDarkGold},
    {{"money"}, IconShape::Circle, kGold, "$", kDarkGold},
    {{"badge"}, IconShape::Shield, {0.95f, 0.95f, 0.97f}, "\u2605", kNavy},
    {{"skull"}, IconShape::Shield, {0.95f, 0.95f, 0.97f}, "\u2605", kNavy},
    {{"star"}, IconShape::Star, kGold, "", kWhite},
    {{"level"}, IconShape::Star, kGold, "", kWhite},
    {{"xp"}, IconShape::Star, kGold, "", kWhite},
    {{"lock"}, IconShape::RoundedSquare, kSlate, "\u2716", kWhite},
    {{"key"}, IconShape::Circle, kGold, "\u26B7", kDarkGold},
    {{"sword"}, IconShape::Circle, kSteel, "\u2694", kWhite},
    {{"gun"}, IconShape::Circle, kSlate, "\u2295", kWhite},
    {{"cannon"}, IconShape::Circle, kNavy, "\u2693", kWhite},
    {{"ship"}, IconShape::Circle, kNavy, "\u2693", kWhite},
    {{"lighthouse"}, IconShape::Circle, kRed, "\u2600", kWhite},
    {{"video"}, IconShape::RoundedSquare, kPurple, "\u25B6", kWhite},
    {{"rv"}, IconShape::RoundedSquare, kPurple, "\u25B6", kWhite},
    {{"ad"}, IconShape::RoundedSquare, kPurple, "\u25B6", kWhite},
    {{"arrow"}, IconShape::Arrow, {1, 0.85f, 0.1f}, "", kWhite},
    {{"map"}, IconShape::RoundedSquare, kTeal, "\u2302", kWhite},
    {{"shop"}, IconShape::RoundedSquare, kOrange, "$", kWhite},
    {{"jail"}, IconShape::RoundedSquare, kSlate, "\u2637", kWhite},
    {{"check"}, IconShape::Circle, kGreen, "\u2714", kWhite},
    {{"close"}, IconShape::Circle, kRed, "\u2716", kWhite},
    {{"gear"}, IconShape::Circle, kSlate, "\u2699", kWhite},
    {{"settings"}, IconShape::Circle, kSlate, "\u2699", kWhite},
    {{"diamond"}, IconShape::Diamond, {0.3f, 0.85f, 0.95f}, "", kWhite},
    {{"gem"}, IconShape::Diamond, {0.3f, 0.85f, 0.95f}, "", kWhite},
    {{"ring"}, IconShape::Ring, kWhite, "", kWhite},
    {{"circle"}, IconShape::Circle, kWhite, "", kWhite},
    {{"knob"}, IconShape::Circle, kWhite, "", kWhite},
    {{"joystick"}, IconShape::Ring, kWhite, "", kWhite},
    {{"dot"}, IconShape::Circle, kWhite, "", kWhite},
    {{"panel"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"background"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"bg"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"button"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"frame"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"bar"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"fill"}, IconShape::RoundedSquare, kWhite, "", kWhite},
    {{"white"}, IconShape::RoundedSquare, kWhite, "", kWhite},
};

// Whole words are compared, so "ad" matches "ad_icon" but not "shadow".
bool Contains(const std::vector<std::string>& words, const char* w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Signed distances in the unit square [-1, 1]^2 (y up): negative inside.
float Box(engine::Vec2 p, float half, float radius) {
    // The box is shrunk by the radius and the distance to the smaller box is reduced by it again,
    // which rounds the corners. With half 0.94 and radius 0.28, the point (0.94, 0) gives qx =
    // 0.28 and a distance of 0, while the corner (0.94, 0.94) gives 0.40 - 0.28 = 0.12, outside.
    float qx = std::abs(p.x) - (half - radius), qy = std::abs(p.y) - (half - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    engine::Vec2 ab = b - a, ap = p - a;
    // Clamping t keeps the nearest point on the segment instead of the endless line. a and b must
    // differ, or this divides by zero.
    float t = engine::mathf::Clamp01(engine::Vec2::Dot(ap, ab) / engine::Vec2::Dot(ab, ab));
    return (ap - ab * t).Magnitude();
}

/// Distance to a closed polygon, negative inside (even-odd).
float Polygon(engine::Vec2 p, const std::vector<engine::Vec2>& v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is included.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        // Counts edges crossed by a ray from p to the right. The first test rules out level edges,
        // so the division never has a zero divisor.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

const std::vector<engine::Vec2>& StarPoints() {
    static const std::vector<engine::Vec2> points = [] {
        std::vector<engine::Vec2> v;
        for (int i = 0; i < 10; ++i) {
            // Starts at the top and steps 36 degrees, outer and inner radius in turn. The shift of
            // 0.06 evens out the height: the top lies at 0.89 and the two feet at -0.83 instead of
            // 0.95 and -0.77.
            float a = engine::kPi / 2 + i * engine::kPi / 5;
            float r = i % 2 == 0 ? 0.95f : 0.42f;
            v.push_back({r * std::cos(a), r * std::sin(a) - 0.06f});
        }
        return v;
    }();
    return points;
}

float Heart(engine::Vec2 p) {
    // Two circles over a point: the classic heart, fitted into the square.
    float lobe = std::min((p - engine::Vec2{-0.42f, 0.3f}).Magnitude(), (p - engine::Vec2{0.42f, 0.3f}).Magnitude()) -
                 0.48f;
    static const std::vector<engine::Vec2> tip = {{-0.86f, 0.18f}, {0.86f, 0.18f}, {0, -0.9f}};
    return std::min(lobe, Polygon(p, tip));
}

float Distance(IconShape shape, engine::Vec2 p) {
    switch (shape) {
        case IconShape::RoundedSquare: return Box(p, 0.94f, 0.28f);
        case IconShape::Circle: return p.Magnitude() - 0.94f;
        case IconShape::Ring: return std::abs(p.Magnitude() - 0.76f) - 0.18f;
        case IconShape::Star: return Polygon(p, StarPoints());
        case IconShape::Heart: return Heart(p);
        case IconShape::Shield: {
            static const std::vector<engine::Vec2> v = {{-0.8f, 0.85f}, {0.8f, 0.85f}, {0.8f, 0.05f}, {0, -0.95f},
                                                        {-0.8f, 0.05f}};
            return Polygon(p, v);
        }
        // Reaches 0.8 sideways and 0.96 up and down. The value grows about 1.17 times as fast as
        // the true distance, so the soft edge is slightly narrower.
        case IconShape::Diamond: return (std::abs(p.x) * 0.9f + std::abs(p.y) * 0.75f) - 0.72f;
        case IconShape::Arrow: {
            static const std::vector<engine::Vec2> v = {{0, 0.95f}, {0.8f, 0.1f}, {0.3f, 0.1f}, {0.3f, -0.9f},
                                                        {-0.3f, -0.9f}, {-0.3f, 0.1f}, {-0.8f, 0.1f}};
            return Polygon(p, v);
        }
    }
    // Counts as outside, so an unhandled shape draws nothing.
    return 1;
}

// 32-bit FNV-1a: the same name gives the same value on every run and platform, which std::hash
// does not promise. Overflow wraps, as the arithmetic is unsigned.
uint32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Channels run from 0.28 to 0.78. Hue 0 gives k = 5, 3 and 1, hence (0.78, 0.28, 0.28), a red; hue
// 1/3 gives k = 1, 5 and 3, a green.
Color FromHue(float hue) {
    auto channel = [&](float offset) {
        float k = std::fmod(offset + hue * 6, 6.0f);
        return 0.78f - 0.5f * std::max(0.0f, std::min({k, 4 - k, 1.0f}));
    };
    return {channel(5), channel(3), channel(1)};
}

/// Length in bytes of the UTF-8 sequence starting at `s[0]`.
size_t Utf8Length(std::string_view s) {
    // s must not be empty. A stray continuation byte counts as 4, so callers compare the result
    // with the size.
    auto c = static_cast<unsigned char>(s[0]);
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
}

// Returns 0 for a sequence cut short. The bytes E2 98 85 give 0x2000 | 0x600 | 0x05 = 0x2605.
uint32_t FirstCodepoint(std::string_view s) {
    size_t n = Utf8Length(s);
    if (n > s.size()) return 0;
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
    if (n == 1) return b(0);
    if (n == 2) return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    if (n == 3) return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
}

}  // namespace

// Splits at characters that are not alphanumeric, between a lower-case and an upper-case letter,
// and between letters and digits: "HeartEmpty_02" gives heart, empty, 02. A run of capitals is not
// split, so "XPBar" gives xpbar.
std::vector<std::string> SpriteWords(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) words.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        // isalnum and its relatives are undefined for negative values, which a plain char can
        // hold.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        bool upper = std::isupper(c);
        // Looks at name, as current is already lower case.
        bool prevLower = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        bool digitEdge = !current.empty() && (std::isdigit(c) != 0) != (std::isdigit(static_cast<unsigned char>(current.back())) != 0);
        if ((upper && prevLower) || digitEdge) flush();
        current.push_back(static_cast<char>(std::tolower(c)));
    }
    flush();
    return words;
}

IconSpec IconFor(std::string_view spriteName) {
    std::vector<std::string> words = SpriteWords(spriteName);
    for (const Rule& rule : kRules) {
        bool all = true;
        for (const char* w : rule.words) all = all && Contains(words, w);
        if (all) return {rule.shape, rule.fill, rule.glyph, rule.glyphColor};
    }
    IconSpec desc;
    desc.fill = FromHue((Hash(spriteName) % 360) / 360.0f);
    if (!spriteName.empty()) {
        // The minimum covers a name that ends inside a multi-byte character.
        size_t n = std::min(Utf8Length(spriteName), spriteName.size());
        desc.glyph = std::string(spriteName.substr(0, n));
        if (n == 1) desc.glyph[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(desc.glyph[0])));
    }
    return desc;
}

RgbaImage DrawIcon(const IconSpec& desc, int size, TextRenderer* glyphs) {
    RgbaImage image(size, size);
    const float pixel = 2.0f / size;
    const Color rim{desc.fill.r * 0.72f, desc.fill.g * 0.72f, desc.fill.b * 0.72f, desc.fill.a};
    // In shape units, so the rim scales with the icon: about 2 pixels at size 64.
    const float rimWidth = 0.07f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel centre and flips y, since image rows run down and shapes are
            // defined with y up.
            engine::Vec2 p{(x + 0.5f) * pixel - 1, 1 - (y + 0.5f) * pixel};
            float d = Distance(desc.shape, p);
            // A ramp one pixel wide: 0.5 on the edge itself, 1 from half a pixel inside, 0 from
            // half a pixel outside.
            float coverage = engine::mathf::Clamp01(0.5f - d / pixel);
            if (coverage <= 0) continue;
            // A darker rim just inside the edge gives the flat shape some body.
            float inner = engine::mathf::Clamp01(0.5f - (d + rimWidth) / pixel);
            image.BlendOver(x, y, Color::Lerp(rim, desc.fill, inner), coverage);
        }
    // The empty test must precede HasGlyph, because FirstCodepoint reads the first byte.
    if (!glyphs || desc.glyph.empty() || !glyphs->HasGlyph(FirstCodepoint(desc.glyph))) return image;
    RgbaImage g = glyphs->Render({{desc.glyph, desc.glyphColor}}, size * 11 / 20, 0, TextAlign::Center);
    const int ox = (size - g.width) / 2, oy = (size - g.height) / 2;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const uint8_t* s = g.at(x, y);
            if (s[3]) image.BlendOver(ox + x, oy + y, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f}, s[3] / 255.0f);
        }
    return image;
}

}  // namespace frontend
