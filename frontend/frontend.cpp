/*
 * Binds one world to a window: SDL events go in, and cameras, particles, UI and sound come out.
 * Create builds the parts in the order they depend on each other and gives up at the first
 * required one that fails. PumpEvents keeps the focus, minimise and quit flags and passes input to
 * the mapper. Render is the shared drawing path behind DrawFrame, DrawPaused and Capture; it draws
 * into the framebuffer bound at the time, so Capture can send the same picture offscreen.
 */
#include "frontend/frontend.h"

#include <vector>

#include "engine/core/scene_graph.h"
#include "engine/data/key_value_store.h"
#include "engine/world/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "frontend/png.h"

namespace frontend {
namespace {

engine::Vec3 Scaled(engine::Color c, float intensity) { return {c.r * intensity, c.g * intensity, c.b * intensity}; }

// Fields that no light sets keep their Lighting defaults, so without a directional light the
// colour is the default one and the direction comes from the fallback below.
Lighting GatherLighting(const engine::SceneGraph& graph) {
    Lighting l;
    bool directional = false;
    for (const engine::Light* light : graph.FindObjectsOfType<engine::Light>()) {
        if (!light->enabled()) continue;
        if (light->lightType == engine::LightType::Directional) {
            // The first enabled directional light wins; a second must be skipped here, or it would
            // overwrite the direction and colour.
            if (directional) continue;
            directional = true;
            l.direction = light->transform().forward().Normalized();
            l.color = Scaled(light->color, light->intensity);
        } else if (l.pointCount < Lighting::kMaxPointLights) {
            // Any other light type lands here as a point light. pointCount is both the next free
            // slot and the number filled, so lights past kMaxPointLights are dropped in the order
            // the graph returns them.
            engine::Vec3 p = light->transform().position();
            l.pointPositionRange[l.pointCount] = {p.x, p.y, p.z, std::max(light->range, 1e-3f)};
            l.pointColor[l.pointCount] = Scaled(light->color, light->intensity);
            ++l.pointCount;
        }
    }
    // A scene without a sun still shows its shapes: the light a new scene starts with.
    if (!directional) l.direction = (engine::Quat::Euler(50, -30, 0) * engine::Vec3::Forward()).Normalized();
    return l;
}

}  // namespace

std::unique_ptr<Frontend> Frontend::Create(engine::World& world, const FrontendConfig& config, std::string& error) {
    std::unique_ptr<Frontend> f(new Frontend(world));
    f->window_ = Window::Open(config.window, error);
    if (!f->window_) return nullptr;
    f->text_ = TextRenderer::Open(config.fontPath, error);
    if (!f->text_) return nullptr;
    // The window has to be open by now, since the renderers create GL objects in its context. ui_
    // gets a plain pointer to the text renderer; text_ is declared before ui_, so it is destroyed
    // after it.
    if (!f->scene_.Init() || !f->particles_.Init() || !f->ui_.Init(f->text_.get())) {
        error = "the shaders do not build (see the log)";
        return nullptr;
    }
    f->input_.gamepad().Start();
    if (config.audio) {
        // Sound is optional: the reason for a failure goes to soundNote_, where Describe picks it
        // up, and error stays untouched.
        f->sound_ = SoundPlayer::Open(f->soundNote_);
        if (!f->sound_) engine::log::Warning("Playing without sound: ", f->soundNote_);
    } else {
        f->soundNote_ = "off";
    }
    f->SyncScreenSize();
    return f;
}

Frontend::~Frontend() = default;

std::string Frontend::Describe() const {
    return std::to_string(window_->drawableWidth()) + "x" + std::to_string(window_->drawableHeight()) + " window (" +
           window_->driver() + "), " + window_->glDescription() +
           "; sound: " + (sound_ ? sound_->driver() : soundNote_.c_str());
}

Surface Frontend::surface() const { return {window_->drawableWidth(), window_->drawableHeight(), window_->pixelScale()}; }

void Frontend::SyncScreenSize() {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    // A minimised window reports no area; the layout keeps its last size.
    if (w < 1 || h < 1) return;
    if (engine::Screen::width() != w || engine::Screen::height() != h) engine::Screen::SetSize(w, h);
}

bool Frontend::PumpEvents(EventPolicy policy) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            WindowEvent(e.window, policy);
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            // Key repeats are swallowed, or holding F11 would flip the mode back and forth. This
            // branch precedes the input policy, so F11 works with input switched off.
            if (!e.key.repeat) window_->ToggleFullscreen();
        } else if (policy.input) {
            input_.Handle(e, world_, surface());
        }
    }
    return !quit_;
}

void Frontend::WindowEvent(const SDL_WindowEvent& e, const EventPolicy& policy) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: SyncScreenSize(); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        default: return;
    }
    // A drag that loses the window would otherwise hold the finger down for good.
    if (!focused_ || minimized_) input_.ReleaseAll(world_);
    if (policy.pauseOnFocusLoss) UpdateWindowPause();
}

// Example: losing focus pauses the world and sets pausedByWindow_; minimising next changes
// nothing, as the world is already paused; restoring without focus still counts as away; regaining
// focus lifts the pause. If the world was paused beforehand, the flag stays false and the return
// of the window leaves that pause alone.
void Frontend::UpdateWindowPause() {
    const bool away = !focused_ || minimized_;
    // Only a pause the window made is lifted by the window; automation's own pause stays.
    if (away && !world_.paused()) {
        world_.SetPaused(true);
        pausedByWindow_ = true;
    } else if (!away && pausedByWindow_) {
        pausedByWindow_ = false;
        world_.SetPaused(false);
    }
}

void Frontend::Render() {
    stats_ = {};
    SyncScreenSize();
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    glViewport(0, 0, w, h);
    const engine::SceneGraph& graph = world_.graph();
    const Lighting lighting = GatherLighting(graph);
    scene_.Collect(graph);
    const std::vector<engine::UiDrawItem> items = world_.ui().DrawList();
    const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    // glClear skips the depth buffer while depth writes are masked off, so the mask is restored
    // before the clears below.
    glDepthMask(GL_TRUE);
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t i = 0; i < cameras.size(); ++i) {
        const engine::Camera& cam = *cameras[i];
        // rect holds fractions of the window, x and y from the bottom left: {0.5, 0.5, 0.5, 0.5}
        // in a 540x960 window gives a 270x480 viewport at (270, 480), the top right quarter.
        const int vx = static_cast<int>(cam.rect.x * w), vy = static_cast<int>(cam.rect.y * h);
        const int vw = static_cast<int>(cam.rect.z * w), vh = static_cast<int>(cam.rect.w * h);
        glViewport(vx, vy, vw, vh);
        if (i == 0 || !cam.FullScreen()) {
            // The first camera, and an inset view, start from their own background.
            glEnable(GL_SCISSOR_TEST);
            // glClear ignores the viewport but obeys the scissor box; without it an inset camera
            // would wipe the whole window.
            glScissor(vx, vy, vw, vh);
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        } else {
            // Colours of the earlier cameras stay, but their depths must go, or they would hide
            // parts of what this camera draws.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const View view = MakeView(cam, static_cast<float>(vw), static_cast<float>(vh));
        scene_.Draw(view, lighting, stats_);
        particles_.Draw(view, stats_);
        ui_.DrawWorld(items, view, stats_);
        ++stats_.cameras;
    }
    // The last camera may have left an inset viewport.
    glViewport(0, 0, w, h);
    ui_.DrawScreen(items, {static_cast<float>(w), static_cast<float>(h)}, input_.pressedButton(), stats_);
    DrawSaveNotice();
}

void Frontend::DrawSaveNotice() {
    const std::string& failure = world_.store().SaveFailure();
    if (failure.empty()) return;
    const engine::Vec2 size{static_cast<float>(window_->drawableWidth()), static_cast<float>(window_->drawableHeight())};
    ui_.DrawWarningBanner("Cannot save: " + failure, "Your progress is kept and saved as soon as saving works again",
                          size, stats_);
}

void Frontend::DrawFrame() {
    particles_.Step(world_.graph(), world_.time().deltaTime);
    if (sound_) sound_->Update(world_);
    Render();
    ui_.EndFrame();
}

void Frontend::DrawPauseNotice() {
    const engine::Vec2 size{static_cast<float>(window_->drawableWidth()), static_cast<float>(window_->drawableHeight())};
    ui_.DrawNotice("Paused", pausedByWindow_ ? "Click the window to go on" : "The game is paused", size, stats_);
}

void Frontend::DrawPaused() {
    if (sound_) sound_->Update(world_);
    Render();
    DrawPauseNotice();
    ui_.EndFrame();
}

// Reuses one offscreen framebuffer between calls and rebuilds it when the window size differs. The
// result is empty when the window has no area or the framebuffer is incomplete.
RgbaImage Frontend::Capture() {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    if (w < 1 || h < 1) return {};
    if (!captureFramebuffer_ || w != captureWidth_ || h != captureHeight_) {
        GLuint ids[2] = {};
        glGenRenderbuffers(2, ids);
        captureColor_ = GlRenderbuffer(ids[0]);
        captureDepth_ = GlRenderbuffer(ids[1]);
        glBindRenderbuffer(GL_RENDERBUFFER, captureColor_.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, captureDepth_.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        captureFramebuffer_ = GlFramebuffer(fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, captureColor_.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, captureDepth_.id());
        captureWidth_ = w;
        captureHeight_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, captureFramebuffer_.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        engine::log::Error("Screenshot: the offscreen framebuffer is incomplete");
        return {};
    }
    Render();
    if (world_.paused()) DrawPauseNotice();
    RgbaImage image(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(image.pixels.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first, the image wants the top one first: with h = 960, row 0 is
    // copied from row 959.
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[(h - 1 - y) * row], row, &image.pixels[y * row]);
    return image;
}

bool Frontend::Screenshot(const std::string& path, std::string& error) {
    RgbaImage image = Capture();
    if (image.empty()) {
        error = "nothing was drawn";
        return false;
    }
    return WritePng(image, path, error);
}

}  // namespace frontend
