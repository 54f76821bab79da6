/*
 * Helpers shared by the engine tests: offscreen windows for a graphics context, screenshots on
 * disk, a simple backdrop and colour checks on pictures. Each of the two window functions creates
 * its own window on the first call and keeps it for the rest of the process.
 */
#include "tests/engine/EngineTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/sdl/GlWindow.h"

namespace EngineTest {

bool EnsureGraphics(std::string* error) {
    // Static like the window, so later calls can still report why the single attempt failed;
    // creation is not tried again.
    static std::string failure;
    static auto* window = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        // Given up by its owner and never deleted, so no destructor touches the graphics context
        // while the process exits.
        return Engine::Sdl::GlWindow::Create(options, &failure).release();
    }();
    if (!window && error) *error = "no GL ES 3 context on the offscreen driver: " + failure;
    return window != nullptr;
}

Engine::Sdl::GlWindow* SharedWindow(std::string& error) {
    static std::string failure;
    static Engine::Sdl::GlWindow* shared = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        return Engine::Sdl::GlWindow::Create(options, &failure).release();
    }();
    // Written on every call, so text left in `error` by the caller does not survive a success.
    error = failure;
    return shared;
}

// Writes below the working directory and replaces a picture of the same name. A failed encoding
// marks the test as failed but lets it go on.
void SaveScreenshot(const Engine::Image& image, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    auto png = Engine::ImageCodec::EncodePng(image);
    EXPECT_TRUE(png.has_value());
    if (png)
        std::ofstream("screenshots/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

void StandInLobby(Engine::Transform* parent) {
    Engine::GameObject* paper = Engine::GameObject::CreateUI("Lobby", parent);
    // First among its siblings, so the rest of the parent's content is drawn over it.
    paper->GetTransform()->SetAsFirstSibling();
    auto* rt = paper->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    paper->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color::Hex(0xF6F1EA));
    for (int i = 0; i < 6; ++i) {
        Engine::GameObject* tile = Engine::GameObject::CreateUI("Tile", paper->GetTransform());
        auto* t = tile->GetRectTransform();
        t->SetAnchors({0.5f, 1}, {0.5f, 1});
        t->SetSizeDelta({440, 440});
        // Two columns and three rows, measured from the top centre. Tile 3 sits at x 250 and y
        // -330 - 500 = -830, and 440 wide tiles at steps of 500 leave gaps of 60.
        t->SetAnchoredPosition({(i % 2 == 0 ? -250.0f : 250.0f), -330.0f - 500.0f * static_cast<float>(i / 2)});
        auto* image = tile->AddComponent<Engine::UI::Image>();
        image->SetSprite(Engine::UI::ProceduralSprites::RoundedRect(40));
        image->SetType(Engine::UI::Image::Type::Sliced);
        image->SetColor(Engine::Color::White());
    }
}

// Takes fractions from 0 to 1 counted from the top left, while image rows count from the bottom,
// hence 1 - fy. In a picture 200 high, fy 0.25 gives row 149.
Engine::Color ScreenColorAt(const Engine::Image& image, float fx, float fy) {
    return Engine::Color(image.At(static_cast<int>(fx * static_cast<float>(image.width - 1)),
                                  static_cast<int>((1 - fy) * static_cast<float>(image.height - 1))));
}

std::string Describe(Engine::Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Each channel, alpha included, may differ by up to the tolerance itself: with 2, values 250 and
// 252 match, 250 and 253 do not.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

}  // namespace EngineTest
