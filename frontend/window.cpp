#include "frontend/window.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "engine/util/log.h"

namespace frontend {
namespace {

/// Starts the video subsystem with `driver` (null: SDL's choice, which honours SDL_VIDEODRIVER).
bool StartVideo(const char* driver, std::string& error) {
    if (driver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error += std::string(driver ? driver : "default driver") + ": " + SDL_GetError() + "; ";
        return false;
    }
    return true;
}

/// Keeps every library loaded so far (the GL driver among them) for the life of the process. Unloading the
/// driver when the last window closes would only load it again for the next window, and in the sanitizer
/// build it would turn what the driver's statics still hold into reported leaks.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

/// Whether SDL's own choice could find a display. Without any, SDL's probes still try to reach one and
/// the libraries behind them write their own complaints to stderr (Wayland's about XDG_RUNTIME_DIR).
bool DisplayReachable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        if (const char* v = SDL_getenv(name); v && *v) return true;
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    error.clear();
    const bool userChoseDriver = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const char* order[2] = {nullptr, nullptr};
    int tries = 1;
    if (config.offscreenFirst && !userChoseDriver) {
        order[0] = "offscreen";
        tries = 2;
    }
    for (int i = 0; i < tries; ++i) {
        if (!order[i] && !userChoseDriver && !DisplayReachable()) {
            error += "no display; ";
            continue;
        }
        if (!StartVideo(order[i], error)) continue;
        // Without a display SDL settles on its offscreen driver by itself: an invisible window is no window
        // to play in, so it counts only when asked for.
        if (!order[i] && !userChoseDriver && SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error += "no display; ";
            continue;
        }
        std::unique_ptr<Window> w(new Window());
        if (w->Create(config, error)) {
            error.clear();
            return w;
        }
        w.reset();
    }
    if (!error.empty()) error.resize(error.size() - 2);
    return nullptr;
}

bool Window::Create(const WindowConfig& config, std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "?";
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
        error += name + ": no window: " + SDL_GetError() + "; ";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error += name + ": no OpenGL 3.3 core context: " + SDL_GetError() + "; ";
        return false;
    }
    if (epoxy_gl_version() < 33) {
        error += name + ": OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3; ";
        return false;
    }
    PinLoadedLibraries();
    vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* Window::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

std::string Window::glDescription() const {
    auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float Window::pixelScale() const {
    int points = 0, h = 0;
    SDL_GetWindowSize(window_, &points, &h);
    return points > 0 ? static_cast<float>(drawableWidth()) / points : 1.0f;
}

void Window::ToggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::log::Warning("Fullscreen toggle refused: ", SDL_GetError());
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace frontend
