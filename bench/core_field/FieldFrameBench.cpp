// One frame of the playing field with a 300 x 300 pattern, fully zoomed out and
// fully zoomed in, drawn headless (SDL's offscreen driver on Mesa). The number and
// progress overlays are one quad each whatever the zoom, so a frame costs the
// same for any pattern size; CPU time is the main thread's, real time includes
// the software rasterizer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/core_field/BlobPattern.h"
#include "core/demo/FieldDemo.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Renderer.h"

namespace {

using PixelArtCore::Demo::FieldDemo;

// The blob pattern with its quantized preview.
std::string WritePattern() {
    const BenchSupport::BlobPattern pattern("quiltora-field-bench");
    constexpr int kSide = BenchSupport::BlobPattern::kSide;
    Engine::Image preview(kSide, kSide);
    for (std::size_t i = 0; i < pattern.Pixels.size(); ++i)
        if (pattern.Pixels[i] >= 0) preview.pixels[i] = pattern.Palette[static_cast<std::size_t>(pattern.Pixels[i])];
    if (auto png = Engine::ImageCodec::EncodePng(preview))
        std::ofstream(pattern.Folder / "PreviewQ.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return pattern.Write();
}

struct Field {
    std::unique_ptr<Engine::AppShell> shell;
    std::unique_ptr<FieldDemo> demo;
};

Field& SharedField() {
    static Field field = [] {
        Field f;
        Engine::AppOptions options;
        options.offscreen = true;
        f.shell = std::make_unique<Engine::AppShell>(options);
        std::string error;
        if (!f.shell->Start(error)) {
            Engine::Log::Error("field benchmark: " + error);
            f.shell.reset();
            return f;
        }
        FieldDemo::Settings settings;
        settings.PatternFolder = WritePattern();
        settings.Color = 4;
        f.demo = FieldDemo::Open(settings, &error);
        if (!f.demo) Engine::Log::Error("field benchmark: " + error);
        for (int i = 0; i < 10; ++i) f.shell->Frame();  // overlays built, first uploads done
        return f;
    }();
    return field;
}

void FieldFrame(benchmark::State& state, FieldDemo::StartZoom zoom) {
    Field& field = SharedField();
    if (!field.shell || !field.demo) {
        state.SkipWithError("no GL ES 3 context on the offscreen driver");
        return;
    }
    field.demo->ZoomTo(zoom);
    for (int i = 0; i < 5; ++i) field.shell->Frame();
    Engine::Application::SetTargetFrameRate(0);  // measure the frame, not the cap
    for (auto _ : state) field.shell->Frame();
    const auto& stats = Engine::Renderer::LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["scale"] = field.demo->Zoom()->Scale();
}

void ZoomedOut(benchmark::State& state) {
    FieldFrame(state, FieldDemo::StartZoom::Out);
}
void ZoomedIn(benchmark::State& state) {
    FieldFrame(state, FieldDemo::StartZoom::In);
}

BENCHMARK(ZoomedOut)->Name("FieldFrame300x300/ZoomedOut")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ZoomedIn)->Name("FieldFrame300x300/ZoomedIn")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
