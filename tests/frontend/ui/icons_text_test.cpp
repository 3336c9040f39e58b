// Sprite names to generated icons, and label text through SDL2_ttf: line breaks, wrapping, alignment and
// run colours in the pixels.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/icons.h"
#include "frontend/text.h"

using engine::Color;
using frontend::IconShape;
using frontend::RgbaImage;

namespace {

TEST(Icons, SpriteNamesSplitIntoWords) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(frontend::SpriteWords("heartEmptyWhite"), (Words{"heart", "empty", "white"}));
    EXPECT_EQ(frontend::SpriteWords("icon_cash"), (Words{"icon", "cash"}));
    EXPECT_EQ(frontend::SpriteWords("sfx_swing_2"), (Words{"sfx", "swing", "2"}));
    // Words end at underscores, at capitals and where letters and digits meet. A run of digits
    // stays together, so this gives "10" and not "1" and "0", and letters come out in lower case.
    EXPECT_EQ(frontend::SpriteWords("Level10Star"), (Words{"level", "10", "star"}));
    EXPECT_EQ(frontend::SpriteWords(""), Words{});
}

TEST(Icons, RulesPickShapesColoursAndGlyphsAndUnknownNamesStayApart) {
    // One sprite name with the shape and glyph its rule should give. Colours are compared
    // separately below, as what matters there is how they relate to each other.
    struct Case {
        const char* sprite;
        IconShape shape;
        const char* glyph;
    } cases[] = {
        {"icon_cash", IconShape::Circle, "$"},       {"CoinSmall", IconShape::Circle, "$"},
        {"heartFilled", IconShape::Heart, ""},       {"heartEmpty", IconShape::Heart, ""},
        {"badgeIcon", IconShape::Shield, "\u2605"},  {"lockIcon", IconShape::RoundedSquare, "\u2716"},
        {"arrow_tutorial", IconShape::Arrow, ""},    {"joystickBase", IconShape::Ring, ""},
        {"panelBackground", IconShape::RoundedSquare, ""},
    };
    for (const Case& c : cases) {
        frontend::IconSpec s = frontend::IconFor(c.sprite);
        EXPECT_EQ(s.shape, c.shape) << c.sprite;
        EXPECT_EQ(s.glyph, c.glyph) << c.sprite;
    }
    // Both names give the same heart shape without a glyph, so the fill is the one thing that
    // tells a full heart from an empty one.
    EXPECT_NE(frontend::IconFor("heartFilled").fill, frontend::IconFor("heartEmpty").fill) << "filled vs empty";
    EXPECT_GT(frontend::IconFor("icon_cash").fill.r, 0.9f) << "gold";
    EXPECT_EQ(frontend::IconFor("panel").fill, Color::White()) << "plain shapes take the image's colour";

    // No rule knows these names, so the first letter in upper case becomes the glyph, and a fill
    // derived from the name keeps different unknown sprites apart.
    frontend::IconSpec zebra = frontend::IconFor("zebra"), yak = frontend::IconFor("yak");
    EXPECT_EQ(zebra.glyph, "Z");
    EXPECT_EQ(frontend::IconFor("zebra").fill, zebra.fill) << "the same name, the same look";
    EXPECT_NE(zebra.fill, yak.fill);
}

TEST(Icons, ShapesFillTheirMiddleAndLeaveTheCornersClear) {
    for (IconShape shape : {IconShape::Circle, IconShape::Star, IconShape::Heart, IconShape::Shield, IconShape::Diamond}) {
        // No glyph is asked for here, so the call passes null as its last argument and the pixels
        // checked belong to the shape alone.
        RgbaImage image = frontend::DrawIcon({shape, {0.2f, 0.4f, 0.8f, 1}, "", Color::White()}, 64, nullptr);
        ASSERT_EQ(image.width, 64);
        // Two rows below the centre, a spot that each of the five shapes must cover with solid
        // fill.
        const uint8_t* middle = image.at(32, 34);
        EXPECT_EQ(middle[3], 255) << static_cast<int>(shape);
        // The fill's blue, 0.8 x 255 = 204. Blue is the channel at index 2.
        EXPECT_NEAR(middle[2], 204, 3) << "the fill colour inside the rim";
        EXPECT_EQ(image.at(1, 1)[3], 0) << static_cast<int>(shape);
    }
    RgbaImage ring = frontend::DrawIcon({IconShape::Ring, Color::White(), "", Color::White()}, 64, nullptr);
    EXPECT_EQ(ring.at(32, 32)[3], 0) << "a ring is open in the middle";
    // Near the top and on the centre column, where the ring's band passes; together with the clear
    // centre this shows a band and not a disc.
    EXPECT_EQ(ring.at(32, 7)[3], 255);
}

// Opens a new renderer with the default font for each test. The assertion in SetUp stops a test
// whose font did not load before it uses the null pointer.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        text = frontend::TextRenderer::Open(frontend::kDefaultFontPath, error);
        ASSERT_TRUE(text) << error;
    }
    /// Columns [first, last) of rows that hold any ink.
    static std::pair<int, int> InkColumns(const RgbaImage& image, int row0, int row1) {
        // Starts crossed over, so rows without ink return {width, 0}, with first greater than
        // last. The alpha limit of 128 leaves faint edge pixels out.
        int first = image.width, last = 0;
        for (int y = row0; y < row1; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y)[3] > 128) first = std::min(first, x), last = std::max(last, x + 1);
        return {first, last};
    }
    std::unique_ptr<frontend::TextRenderer> text;
};

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    const int line = text->LineHeight(24);
    // A wrap width of 0 means no wrapping: four words stay on one line, and the image's width is
    // then the text's natural width, used for the wrapped case below.
    RgbaImage one = text->Render({{"one two three four", Color::White()}}, 24, 0, frontend::TextAlign::Left);
    EXPECT_EQ(one.height, line);
    RgbaImage broken = text->Render({{"one\ntwo", Color::White()}}, 24, 0, frontend::TextAlign::Left);
    EXPECT_EQ(broken.height, 2 * line);
    // Half the natural width cannot hold the text on one line, so it has to break at least once.
    RgbaImage wrapped = text->Render({{"one two three four", Color::White()}}, 24, one.width / 2,
                                     frontend::TextAlign::Left);
    EXPECT_GE(wrapped.height, 2 * line);
    EXPECT_LE(wrapped.width, one.width / 2) << "no line passes the wrap width";
    // Far narrower than the word, which has no space to break at.
    RgbaImage word = text->Render({{"unbreakable", Color::White()}}, 24, 10, frontend::TextAlign::Left);
    EXPECT_EQ(word.height, line) << "a single long word overflows instead of breaking";
    EXPECT_GT(word.width, 10);
    // Text without ink, like no runs at all, gives an empty image, so callers have to expect one
    // without pixels.
    EXPECT_TRUE(text->Render({{"   ", Color::White()}}, 24, 0, frontend::TextAlign::Left).empty());
    EXPECT_TRUE(text->Render({}, 24, 0, frontend::TextAlign::Left).empty());
}

TEST_F(TextTest, LinesAlignInsideTheBlockAndRunsKeepTheirColours) {
    const int line = text->LineHeight(32);
    for (auto [align, expectLeft] : {std::pair{frontend::TextAlign::Left, true}, {frontend::TextAlign::Right, false}}) {
        RgbaImage image = text->Render({{"a long first line\nx", Color::White()}}, 32, 0, align);
        // Looks at the rows of the second line only. Its single "x" is much narrower than the
        // first line, which sets the block's width, so its position shows the alignment.
        auto [first, last] = InkColumns(image, line, 2 * line);
        if (expectLeft)
            EXPECT_LT(first, image.width / 4);
        else
            EXPECT_GT(last, image.width * 3 / 4);
    }
    RgbaImage centred = text->Render({{"a long first line\nx", Color::White()}}, 32, 0, frontend::TextAlign::Center);
    auto [first, last] = InkColumns(centred, line, 2 * line);
    EXPECT_NEAR((first + last) / 2.0, centred.width / 2.0, 4);

    // Two runs of the same letters are equally wide, so the change of colour falls in the middle
    // of the image.
    RgbaImage two = text->Render({{"MM", Color::Red()}, {"MM", {0, 0, 1, 1}}}, 32, 0, frontend::TextAlign::Left);
    int redLeft = 0, blueRight = 0, mixedUp = 0;
    for (int y = 0; y < two.height; ++y)
        for (int x = 0; x < two.width; ++x) {
            const uint8_t* p = two.at(x, y);
            // Soft edges are skipped, as a partly covered pixel says little about its colour.
            if (p[3] < 200) continue;
            bool red = p[0] > 200 && p[2] < 50, blue = p[2] > 200 && p[0] < 50;
            // Two columns either side of the middle are left out, so a glyph edge that lands there
            // does not count as the wrong colour.
            if (x < two.width / 2 - 2) redLeft += red, mixedUp += blue;
            if (x > two.width / 2 + 2) blueRight += blue, mixedUp += red;
        }
    EXPECT_GT(redLeft, 50);
    EXPECT_GT(blueRight, 50);
    EXPECT_EQ(mixedUp, 0);
}

TEST_F(TextTest, AnOutlineRimsEveryGlyphInItsColourAndKeepsTheTextInPlace) {
    RgbaImage plain = text->Render({{"Ok 12", Color::White()}}, 32, 0, frontend::TextAlign::Left);
    // A rim of 3 pixels adds 3 on each side, so the image grows by 6 both ways.
    frontend::TextOutline rim{3, {0, 0, 0, 1}};
    RgbaImage outlined = text->Render({{"Ok 12", Color::White()}}, 32, 0, frontend::TextAlign::Left, rim);
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    int white = 0, dark = 0, whiteMoved = 0;
    for (int y = 0; y < outlined.height; ++y)
        for (int x = 0; x < outlined.width; ++x) {
            const uint8_t* p = outlined.at(x, y);
            if (p[3] < 200) continue;
            // White is the text and near black the rim. Values from 40 to 220 are blends of the
            // two and count for neither.
            if (p[0] > 220) {
                ++white;
                // The text is drawn where the plain text has ink, shifted by the rim.
                const int px = x - 3, py = y - 3;
                // The bounds come first, because a pixel in the outer rim maps to a position
                // outside the plain image. Its ink limit of 100 is lower than the 200 above, so a
                // glyph's softer edge still counts as ink.
                const bool inkThere = px >= 0 && py >= 0 && px < plain.width && py < plain.height && plain.at(px, py)[3] > 100;
                whiteMoved += !inkThere;
            } else if (p[0] < 40) {
                ++dark;
            }
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(dark, white / 2) << "a rim all round the letters";
    EXPECT_EQ(whiteMoved, 0);
}

}  // namespace
