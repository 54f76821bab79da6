#include "platform/sdl/GlWindow.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include "platform/engine/render/GraphicsDevice.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"

namespace Engine::Sdl {

std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& text) -> std::unique_ptr<GlWindow> {
        if (error) *error = text;
        return nullptr;
    };
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // GL ES through EGL, also under X11.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The GL driver (and with it SDL's video) stays loaded until the process
    // ends: unloading Mesa drops allocations it never frees, which leak
    // checkers then report. It is loaded after the attributes, so that under
    // X11 it is the GL ES (EGL) library and not desktop GL.
    static bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverPinned;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<GlWindow> window(new GlWindow());
    window->_offscreen = options.offscreen;
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->_window) {
        std::string text = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(text);
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        std::string text = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window->_window);
        window->_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(text);
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    if (!options.offscreen && options.vsync) SDL_GL_SetSwapInterval(1);
    GraphicsDevice::OnContextCreated();
    window->RefreshSize();
    return window;
}

GlWindow::~GlWindow() {
    if (_context) {
        Renderer::Shutdown();
        GraphicsDevice::OnContextLost();
        SDL_GL_DeleteContext(_context);
    }
    if (_window) SDL_DestroyWindow(_window);
    // SDL's video stays up with the pinned driver until the process ends.
}

void GlWindow::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    Screen::SetSize(w, h);
}

bool GlWindow::Resize(int width, int height) {
    if (!_window || width < 1 || height < 1) return false;
    if (!_offscreen) {
        SDL_SetWindowSize(_window, width, height);
        RefreshSize();
        return true;
    }
    SDL_Window* next = SDL_CreateWindow(SDL_GetWindowTitle(_window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_GetWindowFlags(_window) & (SDL_WINDOW_OPENGL |
                                                                                      SDL_WINDOW_ALLOW_HIGHDPI |
                                                                                      SDL_WINDOW_RESIZABLE |
                                                                                      SDL_WINDOW_HIDDEN));
    if (!next) return false;
    if (SDL_GL_MakeCurrent(next, _context) != 0) {
        SDL_DestroyWindow(next);
        SDL_GL_MakeCurrent(_window, _context);
        return false;
    }
    SDL_DestroyWindow(_window);
    _window = next;
    RefreshSize();
    return true;
}

void GlWindow::Present() {
    SDL_GL_SwapWindow(_window);
    // A window without a screen swaps nothing, so nothing ends the frame's GL work: finish it, or the
    // driver keeps every frame's buffers.
    if (_offscreen) glFinish();
}

std::string GlWindow::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace Engine::Sdl
