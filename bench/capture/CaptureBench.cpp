// What saving or sharing a finished pattern costs: drawing the preview alone
// into a picture of its capture size (10, 8 or 5 pixels a cell), and encoding
// that picture as PNG (the share does it on the main thread, the gallery save
// on a worker). Needs GL (SDL_VIDEODRIVER=offscreen on a machine without a display).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Image.h"
#include "platform/sdl/GlWindow.h"

namespace {

struct Size {
    int cellsWide, cellsHigh, pixelsPerCell;
};
constexpr Size kSizes[] = {{120, 80, 8}, {60, 60, 10}, {250, 250, 5}};

// A finished pattern's thumbnail: one pixel a cell, colours in blocks.
Engine::Image Thumbnail(int width, int height) {
    Engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>((x / 7) * 37), static_cast<std::uint8_t>((y / 5) * 29), 140, 255};
    return image;
}

Engine::Sdl::GlWindow* Window() {
    static std::unique_ptr<Engine::Sdl::GlWindow> window = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        auto made = Engine::Sdl::GlWindow::Create(options, &error);
        if (!made) std::fprintf(stderr, "no GL: %s\n", error.c_str());
        return made;
    }();
    return window.get();
}

// Time to draw the preview (its cloth and the point-sampled thumbnail) into the capture's picture.
void BM_DrawPreview(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context");
        return;
    }
    const Size size = kSizes[state.range(0)];
    Engine::SceneGraph::Reset();
    Engine::GameObject* preview = Engine::GameObject::CreateUI("PreviewContainer");
    preview->GetRectTransform()->SetSizeDelta({600.0f * size.cellsWide / size.cellsHigh, 600});
    preview->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color::Hex(0xF6F1E7));
    Engine::GameObject* picture = Engine::GameObject::CreateUI("ImgProgress", preview->GetTransform());
    picture->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
    picture->GetRectTransform()->SetOffsetMin({0, 0});
    picture->GetRectTransform()->SetOffsetMax({0, 0});
    auto texture = Engine::Texture2D::FromImage(Thumbnail(size.cellsWide, size.cellsHigh));
    texture->SetFilterMode(Engine::FilterMode::Point);
    texture->Apply();
    picture->AddComponent<Engine::UI::Image>()->SetSprite(Engine::Sprite::Create(texture));
    const int width = size.cellsWide * size.pixelsPerCell, height = size.cellsHigh * size.pixelsPerCell;
    for (auto _ : state) {
        auto image = Engine::Renderer::RenderToImage(preview->GetRectTransform(), width, height);
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " (draw and read back)");
    Engine::SceneGraph::Reset();
}
BENCHMARK(BM_DrawPreview)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Time to encode the captured picture as PNG.
void BM_EncodeCapture(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    Engine::Image image(size.cellsWide * size.pixelsPerCell, size.cellsHigh * size.pixelsPerCell);
    const Engine::Image cells = Thumbnail(size.cellsWide, size.cellsHigh);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.At(x, y) = cells.At(x / size.pixelsPerCell, y / size.pixelsPerCell);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = Engine::ImageCodec::EncodePng(image);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height) + " -> " +
                   std::to_string(bytes / 1024) + " KiB");
}
BENCHMARK(BM_EncodeCapture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
