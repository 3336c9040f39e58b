// UiRenderer: draws the UI model's draw list (engine/ui/ui_system.h) and the front end's own notices.
//
// Screen-space items are in window pixels and drawn last, over every camera; world-space items (labels and
// bars above characters) are drawn with each camera whose layers include the element's object, depth-tested
// against the scene but not hiding each other. Images are quads of their colour, or of the generated icon of
// their sprite (icons.h), cut to their fill (ui_geometry.h). Labels are rendered once per distinct text,
// size, wrap width and alignment and kept as textures while they are shown (dropped after two seconds
// unseen); on screen they sit on whole pixels so small text stays sharp. A world-space label is rendered at
// the size it appears on screen. An image that shares its object with a Button shows the button's state:
// darker while held, dimmed and faded while not interactable. Labels whose rectangle has no area are not
// drawn (they have nothing to wrap or align in).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_system.h"
#include "frontend/gl_object.h"
#include "frontend/render_types.h"
#include "frontend/text.h"

namespace engine {
class Button;
}

namespace frontend {

class UiRenderer {
public:
    static constexpr int kIconSize = 128;
    static constexpr int kTextKeepFrames = 60;

    /// False (logged) when the shader does not build. `text` may be null: labels are then skipped.
    bool Init(TextRenderer* text);

    void DrawWorld(const std::vector<engine::UiDrawItem>& items, const View& view, RenderStats& stats);
    /// `pressed`: the button the finger holds, if any.
    void DrawScreen(const std::vector<engine::UiDrawItem>& items, engine::Vec2 screen, const engine::Button* pressed,
                    RenderStats& stats);
    /// The screen dimmed with a title and a line below it in the middle.
    void DrawNotice(std::string_view title, std::string_view detail, engine::Vec2 screen, RenderStats& stats);
    /// A dark red strip across the top of the screen with a title and a line below it; the game stays visible.
    void DrawWarningBanner(std::string_view title, std::string_view detail, engine::Vec2 screen, RenderStats& stats);
    /// Forgets label textures that were not used for kTextKeepFrames frames.
    void EndFrame();

    size_t cachedTexts() const { return texts_.size(); }
    uint64_t textRenders() const { return textRenders_; }

private:
    void DrawTitleAndDetail(std::string_view title, std::string_view detail, int titleSize, float y,
                            engine::Vec2 screen, RenderStats& stats);
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct Run {
        GLuint texture;
        GLsizei first, count;
    };
    struct TextEntry {
        GlTexture texture;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    void AddImage(const engine::UiDrawItem& item, const engine::Button* pressed);
    /// `pixelsPerUnit`: how many screen pixels one canvas unit covers; `snap` puts the text on whole pixels.
    void AddLabel(const engine::UiDrawItem& item, float pixelsPerUnit, bool snap);
    void AddTriangles(GLuint texture, const engine::Vec3 (&corners)[4], const std::vector<engine::Vec2>& unit,
                      engine::Color color);
    void AddQuad(GLuint texture, engine::Vec3 lo, engine::Vec3 hi, engine::Color color);
    void Flush(const engine::Mat4& projection, RenderStats& stats);
    const TextEntry* Text(const std::vector<engine::TextRun>& runs, int pixelSize, int wrap, TextAlign align,
                          const TextOutline& outline = {});
    GLuint Icon(const std::string& sprite);

    TextRenderer* text_ = nullptr;
    GlProgram program_;
    GLint projection_ = -1;
    GlVertexArray vao_;
    StreamBuffer buffer_;
    GlTexture white_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::map<std::string, GlTexture, std::less<>> icons_;
    uint64_t frame_ = 0;
    uint64_t textRenders_ = 0;
};

/// Window pixels (origin bottom-left) to GL clip space.
engine::Mat4 ScreenProjection(engine::Vec2 screen);

}  // namespace frontend
