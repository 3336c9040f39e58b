/*
 * Registers Label's fields for reflection and turns its marked-up text into coloured runs.
 * ParseRichText makes one pass over the text with a stack of colours and a buffer of pending
 * characters. A colour tag first flushes the buffer under the old colour, then changes the stack.
 * Runs() chooses between that parser and the raw text, and StrippedText() joins the runs.
 */
#include "engine/ui/label.h"

#include "engine/core/registry.h"

namespace engine {

ENGINE_ENUM(TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                         {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                         {"LowerRight", 8}});

void Label::Reflect(ClassBuilder<Label>& c) {
    c.Field("text", &Label::text)
        .Field("color", &Label::color)
        .Field("fontSize", &Label::fontSize)
        .Field("alignment", &Label::alignment)
        .Field("richText", &Label::richText)
        .Field("outlineWidth", &Label::outlineWidth)
        .Field("outlineColor", &Label::outlineColor);
}
ENGINE_REGISTER(Label, "Label");

namespace {

// Takes the value with or without double quotes. Names must match exactly, so "Red" fails and its
// tag stays in the text.
bool ParseTagColor(std::string_view value, Color& out) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return Color::FromHex(std::string(value).c_str(), out);
    static const struct {
        const char* name;
        Color color;
    } kNamed[] = {{"white", Color::White()}, {"black", Color::Black()},          {"red", Color::Red()},
                  {"green", Color::Green()}, {"blue", {0, 0, 1, 1}},             {"yellow", {1, 0.92f, 0.016f, 1}},
                  {"orange", {1, 0.65f, 0, 1}}, {"grey", Color::Grey()}};
    for (const auto& n : kNamed)
        if (value == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

bool IsStyleTag(std::string_view tag) {
    return tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
           (tag.size() > 5 && tag.substr(0, 5) == "size=");
}

}  // namespace

// With a base alpha of 0.5, "a<color=blue>b</color>c" gives "a" in the base colour, "b" in blue
// with alpha 1 * 0.5, and "c" in the base colour.
std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    // The base colour at the bottom is never popped, so colors.back() is valid throughout.
    std::vector<Color> colors{base};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // Text of an unchanged colour joins the previous run: "a<color=blue></color>b" comes out
        // as the single run "ab".
        if (!runs.empty() && runs.back().color == colors.back())
            runs.back().text += pending;
        else
            runs.push_back({pending, colors.back()});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (close != std::string_view::npos) {
            std::string_view tag = text.substr(i + 1, close - i - 1);
            Color c;
            bool consumed = true;
            if (tag.size() > 6 && tag.substr(0, 6) == "color=" && ParseTagColor(tag.substr(6), c)) {
                flush();
                // Scaled by the base alpha, not by the enclosing tag's, so nested tags don't fade
                // twice.
                c.a *= base.a;
                colors.push_back(c);
            } else if (tag == "/color" && colors.size() > 1) {
                flush();
                colors.pop_back();
            } else {
                // An unmatched </color> also ends up here and stays as text.
                consumed = IsStyleTag(tag);
            }
            if (consumed) {
                i = close + 1;
                continue;
            }
        }
        // Only one character is taken, even after a rejected tag, so in "a < b <i>c" the scan
        // still finds <i>.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::vector<TextRun> Label::Runs() const {
    if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, color}};
    return ParseRichText(text, color);
}

std::string Label::StrippedText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

}  // namespace engine
