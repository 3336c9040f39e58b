// Window: the SDL2 window and its OpenGL 3.3 core context.
//
// Open picks the video driver: SDL's own choice (which honours SDL_VIDEODRIVER), or with `offscreenFirst`
// the offscreen driver (EGL, no display needed) before SDL's choice, so screenshots work anywhere. SDL falls
// back to its offscreen driver by itself when there is no display; that counts as "no display" unless
// SDL_VIDEODRIVER or `offscreenFirst` asked for it; with none of DISPLAY, WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR set, SDL's choice is not even tried (a console's kmsdrm driver needs SDL_VIDEODRIVER=kmsdrm). It fails, with the reason, when no driver gives a window
// with a GL 3.3 core context. Sizes are in drawable pixels
// (what GL renders into; larger than the window's points on high-density screens). One Window at a time: it
// owns SDL's video subsystem while it lives.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace frontend {

struct WindowConfig {
    int width = 540;             ///< points, > 0
    int height = 960;            ///< points, > 0
    std::string title = "Island Patrol";
    bool visible = true;         ///< false: hidden (screenshots, tests)
    bool vsync = true;
    bool offscreenFirst = false;  ///< try the display-less offscreen driver before SDL's choice
};

class Window {
public:
    /// Null, with the reason in `error`, when no driver gives a GL 3.3 core window.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    /// The video driver in use ("x11", "wayland", "offscreen", ...).
    const char* driver() const;
    /// GL_RENDERER and GL_VERSION, for the start-up line.
    std::string glDescription() const;
    int drawableWidth() const;
    int drawableHeight() const;
    /// Drawable pixels per window point (mouse events come in points).
    float pixelScale() const;
    bool vsync() const { return vsync_; }

    void ToggleFullscreen();
    bool fullscreen() const;
    void Swap();

private:
    Window() = default;
    bool Create(const WindowConfig& config, std::string& error);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace frontend
