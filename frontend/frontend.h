// Frontend: the desktop face of one World: window, renderer, text, sound and input, and the screenshots.
//
// The owner drives it around the world's frames:
//   PumpEvents  window and input events: input goes into the world's queue (delivered at frame step 3);
//               focus loss or minimising pauses the world (World::SetPaused: pause hooks, store commit, no
//               clock advances) until the window is back; F11 toggles fullscreen; closing the window asks
//               to quit.
//   DrawFrame   frame step 11: particles advance by the frame's scaled time, sound follows the audio log,
//               and everything is drawn: each camera in depth order (the first clears to its background
//               colour, later ones clear only depth and draw over it) with its scene, particles and
//               world-space canvases, then the screen-space canvases over all.
//   DrawPaused  while paused no frame runs: the scene is drawn frozen under a pause notice.
// While the store cannot save (a full disk, a read-only folder) every drawing shows a banner across the top:
// "Cannot save: disk full", and that progress is kept meanwhile.
//   Present     shows what was drawn.
// Capture and Screenshot draw the current state into an offscreen framebuffer and read it back, so they
// work with a hidden window and with the offscreen driver. The screen size the UI lays out in follows the
// window's drawable size. Without cameras the frame is black.
#pragma once

#include <memory>
#include <string>

#include "frontend/input_mapper.h"
#include "frontend/particles.h"
#include "frontend/render_types.h"
#include "frontend/scene_renderer.h"
#include "frontend/sound.h"
#include "frontend/text.h"
#include "frontend/ui_renderer.h"
#include "frontend/window.h"

namespace engine {
class World;
}

namespace frontend {

struct FrontendConfig {
    WindowConfig window;
    std::string fontPath = kDefaultFontPath;
    bool audio = true;  ///< false: no sound device is opened
};

struct EventPolicy {
    bool input = true;             ///< feed mouse, touch and keys to the world
    bool pauseOnFocusLoss = true;  ///< automation keeps running when the window loses focus
};

class Frontend {
public:
    /// Null, with the reason, when there is no window with OpenGL 3.3 or no font; sound is optional.
    static std::unique_ptr<Frontend> Create(engine::World& world, const FrontendConfig& config, std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    /// False once the window was asked to close.
    bool PumpEvents(EventPolicy policy = {});
    void DrawFrame();
    void DrawPaused();
    void Present() { window_->Swap(); }
    /// The current state drawn offscreen at the window's size; rows top to bottom.
    RgbaImage Capture();
    bool Screenshot(const std::string& path, std::string& error);

    /// "540x960 window (offscreen), llvmpipe ..., OpenGL ...; sound: dummy" for the start-up line.
    std::string Describe() const;
    const RenderStats& stats() const { return stats_; }
    bool pausedByWindow() const { return pausedByWindow_; }

    Window& window() { return *window_; }
    InputMapper& input() { return input_; }
    SoundPlayer* sound() { return sound_.get(); }
    SceneRenderer& scene() { return scene_; }
    Particles& particles() { return particles_; }
    UiRenderer& ui() { return ui_; }

private:
    explicit Frontend(engine::World& world) : world_(world) {}
    void Render();
    void DrawPauseNotice();
    void DrawSaveNotice();
    void SyncScreenSize();
    void WindowEvent(const SDL_WindowEvent& e, const EventPolicy& policy);
    void UpdateWindowPause();
    Surface surface() const;

    engine::World& world_;
    // Declared first so it is destroyed last: everything below holds GL objects of its context.
    std::unique_ptr<Window> window_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SoundPlayer> sound_;
    std::string soundNote_;
    SceneRenderer scene_;
    Particles particles_;
    UiRenderer ui_;
    InputMapper input_;
    GlFramebuffer captureFramebuffer_;
    GlRenderbuffer captureColor_, captureDepth_;
    int captureWidth_ = 0, captureHeight_ = 0;
    RenderStats stats_;
    bool focused_ = true;
    bool minimized_ = false;
    bool pausedByWindow_ = false;
    bool quit_ = false;
};

}  // namespace frontend
