/*
 * Batches canvas images, labels and message overlays into one vertex list and draws them with a
 * single shader. The drawing methods queue triangles through AddTriangles, which fills vertices_
 * and runs_; Flush then uploads, draws and clears both, so each batch has its own projection and
 * depth state. Textures come from two caches, icons by sprite name and rendered text by a key of
 * its look. Init has to succeed before any drawing, and EndFrame belongs once at the end of a
 * frame, as it ages the text cache.
 */
#include "frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "frontend/icons.h"
#include "frontend/shader.h"
#include "frontend/ui_geometry.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// Plain shapes use the same program: with the 1x1 white texture the product is just the vertex
// colour.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The default colour blocks of a button: pressed and disabled tints.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledShade = 0.78f, kDisabledAlpha = 0.5f;
constexpr int kMinTextPixels = 4, kMaxTextPixels = 256;

Color Shade(Color c, float rgb, float a = 1) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

// Counts on the anchors being numbered in rows of three, left to right, as AlignBlock does: 5 % 3
// = 2 is Right.
TextAlign AlignOf(engine::TextAnchor anchor) { return static_cast<TextAlign>(static_cast<int>(anchor) % 3); }

// Anything that changes the rendered pixels has to be part of the key, or a label would get
// another one's texture. Colours count to three decimals, so 0.5001 and 0.5004 share an entry.
// Group alpha is left out because AddLabel applies it as a tint, so a fade needs no new rendering.
std::string TextKey(const std::vector<engine::TextRun>& runs, int pixelSize, int wrap, TextAlign align,
                    const TextOutline& outline) {
    std::string key = std::to_string(pixelSize) + '|' + std::to_string(wrap) + '|' +
                      std::to_string(static_cast<int>(align));
    if (outline.pixels > 0) {
        const Color& c = outline.color;
        char rim[80];
        std::snprintf(rim, sizeof rim, "|rim %d %.3f,%.3f,%.3f,%.3f", outline.pixels, c.r, c.g, c.b, c.a);
        key += rim;
    }
    for (const engine::TextRun& r : runs) {
        char colour[64];
        std::snprintf(colour, sizeof colour, "|%.3f,%.3f,%.3f,%.3f|", r.color.r, r.color.g, r.color.b, r.color.a);
        (key += colour) += r.text;
    }
    return key;
}

/// Screen pixel of a world point through a view (y up), and whether it is in front of the camera.
bool ToScreen(const View& view, Vec3 p, Vec2& out) {
    engine::Vec4 clip = view.viewProjection.Multiply({p.x, p.y, p.z, 1});
    // With w near zero or below, the point is at or behind the camera, and dividing would give a
    // huge or mirrored position.
    if (clip.w <= 1e-6f) return false;
    out = {(clip.x / clip.w * 0.5f + 0.5f) * view.viewportWidth, (clip.y / clip.w * 0.5f + 0.5f) * view.viewportHeight};
    return true;
}

}  // namespace

// Maps pixels, counted from the bottom-left, to clip space: at a width of 1920, x = 0 gives -1,
// 960 gives 0 and 1920 gives 1.
engine::Mat4 ScreenProjection(Vec2 screen) {
    engine::Mat4 p;
    p.m[0][0] = 2 / screen.x;
    p.m[1][1] = 2 / screen.y;
    p.m[3][0] = -1;
    p.m[3][1] = -1;
    return p;
}

bool UiRenderer::Init(TextRenderer* text) {
    text_ = text;
    program_ = BuildProgram("ui", kVertex, kFragment);
    if (!program_) return false;
    projection_ = glGetUniformLocation(program_.id(), "uProjection");
    vao_ = MakeVertexArray();
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = UploadRgbaTexture(1, 1, white);
    return true;
}

GLuint UiRenderer::Icon(const std::string& sprite) {
    if (sprite.empty()) return white_.id();
    auto it = icons_.find(sprite);
    if (it == icons_.end()) {
        RgbaImage image = DrawIcon(IconFor(sprite), kIconSize, text_);
        it = icons_.emplace(sprite, UploadRgbaTexture(image.width, image.height, image.pixels.data())).first;
    }
    return it->second.id();
}

// Text with nothing to show is cached too, as an entry without a texture: the caller gets null
// each time, but Render runs only once while the entry lives. The pointer leads into texts_, so it
// must not be kept past EndFrame, which may erase the entry.
const UiRenderer::TextEntry* UiRenderer::Text(const std::vector<engine::TextRun>& runs, int pixelSize, int wrap,
                                              TextAlign align, const TextOutline& outline) {
    if (!text_) return nullptr;
    std::string key = TextKey(runs, pixelSize, wrap, align, outline);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        ++textRenders_;
        RgbaImage image = text_->Render(runs, pixelSize, wrap, align, outline);
        TextEntry entry;
        if (!image.empty()) {
            entry.texture = UploadRgbaTexture(image.width, image.height, image.pixels.data());
            entry.width = image.width;
            entry.height = image.height;
        }
        it = texts_.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void UiRenderer::AddTriangles(GLuint texture, const Vec3 (&corners)[4], const std::vector<Vec2>& unit, Color color) {
    if (unit.empty()) return;
    // Only neighbours with the same texture share a draw call, since blending depends on the
    // order: textures A, A, B, A make three runs, not two.
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({texture, static_cast<GLsizei>(vertices_.size()), 0});
    for (Vec2 u : unit) {
        Vec3 p = MapToCorners(corners, u);
        // Texture rows run top-down; unit y runs bottom-up.
        vertices_.push_back({p.x, p.y, p.z, u.x, 1 - u.y, color.r, color.g, color.b, color.a});
    }
    runs_.back().count += static_cast<GLsizei>(unit.size());
}

void UiRenderer::AddQuad(GLuint texture, Vec3 lo, Vec3 hi, Color color) {
    const Vec3 corners[4] = {lo, {lo.x, hi.y, lo.z}, hi, {hi.x, lo.y, lo.z}};
    AddTriangles(texture, corners, FillTriangles({}), color);
}

void UiRenderer::AddImage(const engine::UiDrawItem& item, const engine::Button* pressed) {
    const engine::Image& image = *item.image;
    Color color = item.color;
    if (const engine::Button* b = image.GetComponent<engine::Button>()) {
        if (!b->interactable)
            color = Shade(color, kDisabledShade, kDisabledAlpha);
        else if (b == pressed)
            color = Shade(color, kPressedShade);
    }
    if (color.a <= 0) return;
    AddTriangles(Icon(image.sprite), item.corners, FillTriangles(FillSpec::Of(image)), color);
}

// Sizes pass through canvas units, text pixels and fractions of the rectangle. With fontSize 20
// and pixelsPerUnit 1.5, pixelSize is 30 and rasterScale 1.5; a rectangle 200 units wide wraps at
// 300 pixels, and a texture 60 pixels high in a rectangle 100 units high takes 60 / 1.5 / 100 =
// 0.4 of it.
void UiRenderer::AddLabel(const engine::UiDrawItem& item, float pixelsPerUnit, bool snap) {
    const engine::Label& label = *item.label;
    if (item.scale <= 0 || label.fontSize <= 0 || item.groupAlpha <= 0) return;
    // The rectangle in canvas units.
    const float unitsW = (item.corners[3] - item.corners[0]).Magnitude() / item.scale;
    const float unitsH = (item.corners[1] - item.corners[0]).Magnitude() / item.scale;
    if (unitsW < 1e-3f || unitsH < 1e-3f) return;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(label.fontSize * pixelsPerUnit)), kMinTextPixels,
                                     kMaxTextPixels);
    // Taken from the final pixelSize rather than pixelsPerUnit, so the wrap width and block size
    // allow for its rounding and clamping.
    const float rasterScale = static_cast<float>(pixelSize) / label.fontSize;  // text pixels per canvas unit
    // At least 1, because Render reads 0 as no wrapping.
    const int wrap = std::max(1, static_cast<int>(std::floor(unitsW * rasterScale + 0.5f)));
    TextOutline outline;
    if (label.outlineWidth > 0) {
        outline.pixels = std::max(1, static_cast<int>(std::lround(label.outlineWidth * rasterScale)));
        outline.color = label.outlineColor;
    }
    const TextEntry* t = Text(label.Runs(), pixelSize, wrap, AlignOf(label.alignment), outline);
    if (!t) return;
    const Vec2 size{t->width / rasterScale / unitsW, t->height / rasterScale / unitsH};
    const Vec2 at = AlignBlock(label.alignment, size);
    const Color tint{1, 1, 1, item.groupAlpha};
    // Snapping puts one texel on one screen pixel, which keeps glyphs sharp; a rotated rectangle
    // has no such match and goes through its mapped corners below.
    const bool axisAligned = item.corners[0].y == item.corners[3].y && item.corners[0].x == item.corners[1].x;
    if (snap && axisAligned) {
        Vec3 lo = MapToCorners(item.corners, at);
        lo = {std::round(lo.x), std::round(lo.y), 0};
        AddQuad(t->texture.id(), lo, {lo.x + t->width, lo.y + t->height, 0}, tint);
        return;
    }
    const Vec3 block[4] = {MapToCorners(item.corners, at), MapToCorners(item.corners, {at.x, at.y + size.y}),
                           MapToCorners(item.corners, at + size), MapToCorners(item.corners, {at.x + size.x, at.y})};
    AddTriangles(t->texture.id(), block, FillTriangles({}), tint);
}

void UiRenderer::Flush(const engine::Mat4& projection, RenderStats& stats) {
    if (vertices_.empty()) return;
    buffer_.Upload(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex));
    glBindVertexArray(vao_.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glUseProgram(program_.id());
    SetUniform(projection_, projection);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads and counterclockwise radial fills wind in opposite directions, so culling would drop
    // one or the other.
    glDisable(GL_CULL_FACE);
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats.drawCalls;
    }
    stats.uiQuads += static_cast<int>(vertices_.size() / 6);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    vertices_.clear();
    runs_.clear();
}

void UiRenderer::DrawWorld(const std::vector<engine::UiDrawItem>& items, const View& view, RenderStats& stats) {
    for (const engine::UiDrawItem& item : items) {
        if (!item.worldSpace) continue;
        const engine::Component& c = item.image ? static_cast<const engine::Component&>(*item.image) : *item.label;
        if (!view.camera->cullingMask.Includes(c.object().layer())) continue;
        if (item.image) {
            AddImage(item, nullptr);
            continue;
        }
        // The text is rasterized for its size on screen: a left edge covering 120 pixels and 40
        // canvas units gives 3 pixels per unit. The pixel size is in the cache key, so a label is
        // rendered anew when that size changes.
        Vec2 a, b;
        if (!ToScreen(view, item.corners[0], a) || !ToScreen(view, item.corners[1], b)) continue;
        const float unitsH = (item.corners[1] - item.corners[0]).Magnitude() / item.scale;
        if (unitsH > 1e-6f) AddLabel(item, (b - a).Magnitude() / unitsH, false);
    }
    glEnable(GL_DEPTH_TEST);
    // Nearer geometry already in the depth buffer still hides the UI, but translucent quads leave
    // no depth to block what is drawn later. The mask is restored because it also governs depth
    // clears.
    glDepthMask(GL_FALSE);
    Flush(view.viewProjection, stats);
    glDepthMask(GL_TRUE);
}

// Later items cover earlier ones, as the depth test is off and the batch keeps their order. Here
// item.scale serves directly as pixels per canvas unit, so labels need no projection.
void UiRenderer::DrawScreen(const std::vector<engine::UiDrawItem>& items, Vec2 screen, const engine::Button* pressed,
                            RenderStats& stats) {
    for (const engine::UiDrawItem& item : items) {
        if (item.worldSpace) continue;
        if (item.image)
            AddImage(item, pressed);
        else
            AddLabel(item, item.scale, true);
    }
    glDisable(GL_DEPTH_TEST);
    Flush(ScreenProjection(screen), stats);
}

// The dark veil is only queued here; DrawTitleAndDetail flushes it together with the text, even
// when neither line has a texture.
void UiRenderer::DrawNotice(std::string_view title, std::string_view detail, Vec2 screen, RenderStats& stats) {
    AddQuad(white_.id(), {0, 0, 0}, {screen.x, screen.y, 0}, {0, 0, 0, 0.55f});
    const int titleSize = std::max(kMinTextPixels, static_cast<int>(screen.y * 0.05f));
    DrawTitleAndDetail(title, detail, titleSize, screen.y * 0.5f, screen, stats);
}

void UiRenderer::DrawWarningBanner(std::string_view title, std::string_view detail, Vec2 screen, RenderStats& stats) {
    // For a screen height of 1080 the title size is 32, the band 108.8 pixels high and the title's
    // bottom at 1080 - 48 = 1032.
    const int titleSize = std::max(kMinTextPixels, static_cast<int>(screen.y * 0.03f));
    const float height = titleSize * 3.4f;
    AddQuad(white_.id(), {0, screen.y - height, 0}, {screen.x, screen.y, 0}, {0.55f, 0.06f, 0.06f, 0.92f});
    DrawTitleAndDetail(title, detail, titleSize, screen.y - titleSize * 1.5f, screen, stats);
}

// Two centred lines, the second smaller, the first with its bottom at `y`.
void UiRenderer::DrawTitleAndDetail(std::string_view title, std::string_view detail, int titleSize, float y,
                                    Vec2 screen, RenderStats& stats) {
    for (auto [text, size] : {std::pair{title, titleSize}, std::pair{detail, titleSize * 2 / 5}}) {
        const TextEntry* t = Text({{std::string(text), Color::White()}}, std::max(kMinTextPixels, size), 0,
                                  TextAlign::Center);
        if (!t) continue;
        Vec3 lo{std::round((screen.x - t->width) / 2), std::round(y), 0};
        AddQuad(t->texture.id(), lo, {lo.x + t->width, lo.y + t->height, 0}, Color::White());
        // The step uses the height of the line just placed: after a title texture 60 pixels high,
        // the detail's bottom lies 84 lower. A line without a texture takes no step.
        y -= t->height * 1.4f;
    }
    glDisable(GL_DEPTH_TEST);
    Flush(ScreenProjection(screen), stats);
}

// Call it after the frame's drawing. An entry used in this frame has age 1 after the increment,
// and it is erased once its age passes kTextKeepFrames without another use.
void UiRenderer::EndFrame() {
    ++frame_;
    std::erase_if(texts_, [&](const auto& e) { return frame_ - e.second.lastUsed > kTextKeepFrames; });
}

}  // namespace frontend
