// Label: a line (or lines) of text in its RectTransform.
//
// `text` keeps the game's markup exactly as written, so logs and automation see it unchanged. The front end
// draws Runs(): the text split where its colour changes, with the markup removed.
// Markup: <color=#rrggbb>, <color=#rrggbbaa> or <color=name> (white, black, red, green, blue, yellow,
// orange, grey) up to </color>, nestable; <b>, <i> and <size=n> and their closing tags are removed (the
// front end draws one style). Anything else in angle brackets is ordinary text. A tag colour replaces the
// label colour, and its alpha is multiplied by the label's alpha so labels fade as a whole. An outline, when
// set, is drawn in one colour around all of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

/// Splits marked-up text into runs of one colour each (see the header comment); `base` is the label colour.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

class Label final : public Component {
public:
    static void Reflect(ClassBuilder<Label>& c);

    std::string text;
    Color color;
    int fontSize = 36;  ///< canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;  ///< false: the markup is shown as typed
    /// A rim around every glyph so the text reads on any ground; 0 = none. Canvas units, >= 0.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};  ///< its alpha is multiplied by the label's, like the text's

    /// The text as drawn: markup removed.
    std::string StrippedText() const;
    std::vector<TextRun> Runs() const;
};

}  // namespace engine
