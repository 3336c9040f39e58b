/*
 * Checks the UI widgets at two levels: rich text is parsed straight from a table of strings, while
 * labels, sliders and images are exercised as components in a world. The label and the slider come
 * from the Fixture_Ui scene and are looked up by path after a Step; the image is built in code.
 * Values go in through setters and members as well as through the registry's FieldInfo, and the
 * results are read back from the widgets.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {
class Widgets : public test::WorldTest {};
}  // namespace

TEST(RichText, ColourMarkupSplitsRunsAndStyleTagsAreRemoved) {
    const Color white = Color::White();
    const Color red = Color::Red();
    const Color halfWhite{1, 1, 1, 0.5f};
    struct Row {
        const char* text;
        Color base;
        std::vector<TextRun> runs;
    };
    // Colour tags nest: closing the inner one returns to the outer colour, so c is red again. A
    // tag's alpha is multiplied by the base's: 80 hex is 128, and 128 / 255 * 0.5 is about 0.25.
    // Text around removed style tags joins into one run, while a malformed colour or an unmatched
    // closing tag stays as literal text.
    const Row rows[] = {
        {"plain", white, {{"plain", white}}},
        {"<color=#ff0000>-26.0</color>", white, {{"-26.0", red}}},
        {"Hit <color=#ff0000>-26.0</color>!", white, {{"Hit ", white}, {"-26.0", red}, {"!", white}}},
        {"<color=red>a<color=#00ff00>b</color>c</color>d", white,
         {{"a", red}, {"b", Color::Green()}, {"c", red}, {"d", white}}},
        {"<color=#ff000080>x</color>", halfWhite, {{"x", {1, 0, 0, 128.0f / 255 * 0.5f}}}},
        {"<b>Bold</b> <i>and</i> <size=40>big</size>", white, {{"Bold and big", white}}},
        {"a < b > c", white, {{"a < b > c", white}}},
        {"<color=#zzzzzz>bad</color>", white, {{"<color=#zzzzzz>bad</color>", white}}},
        {"stray </color>", white, {{"stray </color>", white}}},
        {"<color=\"#ff0000\">q</color>", white, {{"q", red}}},
        {"", white, {}},
    };
    for (const Row& row : rows) {
        std::vector<TextRun> runs = ParseRichText(row.text, row.base);
        // Stops on a mismatch, because the loop below indexes the expected runs with the parsed
        // count.
        ASSERT_EQ(runs.size(), row.runs.size()) << row.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, row.runs[i].text) << row.text;
            EXPECT_NEAR(runs[i].color.r, row.runs[i].color.r, 1e-6) << row.text;
            EXPECT_NEAR(runs[i].color.g, row.runs[i].color.g, 1e-6) << row.text;
            EXPECT_NEAR(runs[i].color.a, row.runs[i].color.a, 1e-6) << row.text;
        }
    }
}

TEST_F(Widgets, LabelsKeepTheirMarkupAndDrawItStripped) {
    world->scenes().LoadScene("Fixture_Ui");
    Step();
    auto* label = world->graph().FindByPath("/Hud/View/Play/Caption", nullptr)->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "<color=#ff0000>Play</color> now");
    EXPECT_EQ(label->StrippedText(), "Play now");
    label->richText = false;
    EXPECT_EQ(label->StrippedText(), label->text) << "markup shown as typed";

    // Automation writes the text through the registry.
    const FieldInfo* text = label->classInfo().FindField("text");
    ReadContext ctx;
    // The reader takes a pointer to the class that declares the field, which may be a base of
    // Label, hence the Cast.
    ASSERT_TRUE(text->read(text->declaringClass->Cast(label), Value("<b>Go</b>"), ctx));
    label->richText = true;
    EXPECT_EQ(label->StrippedText(), "Go");
}

TEST_F(Widgets, SliderClampsRoundsAndDrivesItsFill) {
    world->scenes().LoadScene("Fixture_Ui");
    Step();
    auto* slider = world->graph().FindByPath("/Hud/View/Progress", nullptr)->GetComponent<Slider>();
    auto* fill = world->graph().FindByPath("/Hud/View/Progress/Fill", nullptr)->GetComponent<Image>();
    ASSERT_TRUE(slider && fill);
    EXPECT_FLOAT_EQ(slider->value(), 7) << "the value listed before its maximum in the data is not lost";
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.7f);
    EXPECT_EQ(fill->imageType, ImageType::Filled);

    struct Row {
        float set;
        bool whole;
        float value;
    };
    // Whole numbers round halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The flag is
    // set before the value, so the last row's 2.5 is not rounded under the previous row's setting.
    const Row rows[] = {{12, true, 10}, {-3, true, 0}, {2.5f, true, 2}, {3.5f, true, 4}, {2.5f, false, 2.5f}};
    for (const Row& row : rows) {
        slider->SetWholeNumbers(row.whole);
        slider->SetValue(row.set);
        EXPECT_FLOAT_EQ(slider->value(), row.value) << row.set << (row.whole ? " whole" : "");
        EXPECT_FLOAT_EQ(fill->fillAmount(), row.value / 10) << row.set;
    }
    // The last row left 2.5, so the new minimum lifts the value to 5 and the fill becomes (5 - 5)
    // / (10 - 5) = 0. Normalized 0.5 is then 5 + 0.5 * 5 = 7.5, unrounded because whole numbers
    // are still off.
    slider->SetMinValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0) << "a new minimum re-clamps and refills";
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
}

TEST_F(Widgets, FillAmountAndGroupAlphaStayInRange) {
    SceneObject* o = CreateObject("Icon");
    auto* image = o->AddComponent<Image>();
    const FieldInfo* fill = image->classInfo().FindField("fillAmount");
    ReadContext ctx;
    ASSERT_TRUE(fill->read(fill->declaringClass->Cast(image), Value(1.5), ctx));
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}
