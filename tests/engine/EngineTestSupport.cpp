#include "tests/engine/EngineTestSupport.h"

#include <cstdlib>

#include "platform/sdl/GlWindow.h"

namespace EngineTest {

bool EnsureGraphics(std::string* error) {
    static std::string failure;
    static auto* window = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        return Engine::Sdl::GlWindow::Create(options, &failure).release();
    }();
    if (!window && error) *error = "no GL ES 3 context on the offscreen driver: " + failure;
    return window != nullptr;
}

std::string Describe(Engine::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

}  // namespace EngineTest
