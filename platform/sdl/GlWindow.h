#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Engine::Sdl {

struct WindowOptions {
    std::string title = "Quiltora";
    int width = 540;
    int height = 960;
    bool resizable = true;
    // SDL's offscreen video driver: no display needed; GL ES 3 through EGL
    // (Mesa's llvmpipe on machines without a GPU).
    bool offscreen = false;
    bool vsync = true;
};

// An SDL window with a current GL ES 3.0 context (8-bit stencil for masks).
// Creating it makes the graphics device available and sets Screen to the
// drawable size; destroying it takes both away again.
class GlWindow {
public:
    // nullptr and a sentence in `error` when SDL or GL cannot start.
    static std::unique_ptr<GlWindow> Create(const WindowOptions& options, std::string* error = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Native() const { return _window; }
    bool IsOffscreen() const { return _offscreen; }
    // Reads the drawable size into Screen (after a resize).
    void RefreshSize();
    // Gives the window a new size, as dragging its edge would. The offscreen
    // driver keeps a surface at its first size, so there the window is made
    // anew at the new size with the same context. False when SDL refuses.
    bool Resize(int width, int height);
    void Present();
    // Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;

private:
    GlWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
};

}  // namespace Engine::Sdl
