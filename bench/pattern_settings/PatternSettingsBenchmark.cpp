// The pattern settings window on a 1080 x 1920 photo at its largest grid
// (200 cells wide, 355 rows) and its largest palette: 36 colours, the
// maker's limit (the number overlay draws the numbers 1 to 36; asking the
// slider for 64 gives 36). Each number is main-thread time of the window's
// own view over the real template, in one frame; the frame budget at 60 fps
// is 16.7 ms.
//
//   BM_OpenToFirstPreview      the model arriving at a freshly built window:
//                              labels, slider ranges, scaling, quantizing,
//                              the contrast step and the preview texture
//                              (its upload to the GPU happens at the next
//                              draw and is not included)
//   BM_QuantizeOnRelease       a released size slider: scale, quantize,
//                              contrast, preview refill
//   BM_ContrastWhileDragging   one move of the contrast slider (re-filter only)
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowView.h"

namespace {

using Game::PatternSettingsWindowModel;
using Game::PatternSettingsWindowView;

constexpr int kPhotoWidth = 1080;
constexpr int kPhotoHeight = 1920;
constexpr int kSize = 200;
constexpr int kColors = 36;

// A photo-like picture: smooth gradients with fine texture, so the octree sees many colours.
std::shared_ptr<Engine::Texture2D> Photo() {
    static std::shared_ptr<Engine::Texture2D> photo = [] {
        Engine::Image image(kPhotoWidth, kPhotoHeight);
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x) {
                const float u = static_cast<float>(x) / kPhotoWidth, v = static_cast<float>(y) / kPhotoHeight;
                const int grain = ((x * 73856093) ^ (y * 19349663)) & 15;
                image.At(x, y) = {static_cast<std::uint8_t>(40 + 180 * u + grain),
                                  static_cast<std::uint8_t>(60 + 120 * std::sin(v * 6.0f) * std::sin(v * 6.0f) + grain),
                                  static_cast<std::uint8_t>(200 - 150 * v + grain), 255};
            }
        return Engine::Texture2D::FromImage(std::move(image));
    }();
    return photo;
}

struct Window {
    Window() {
        Engine::SceneGraph::Reset();
        canvas = Engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<Engine::UI::Canvas>();
        Engine::GameObject* root = Game::PatternSettings::BuildPatternSettingsWindow(canvas->GetTransform());
        view = root->GetComponent<PatternSettingsWindowView>();
        view->GetParts().SizeSlider->SetValueWithoutNotify(kSize);
        view->GetParts().ColorsAmountSlider->SetValueWithoutNotify(64);
    }
    ~Window() { Engine::SceneGraph::Reset(); }
    void Open() {
        auto model = std::make_shared<PatternSettingsWindowModel>();
        model->PatternId = 1;
        model->PatternTexture = Photo();
        view->SetModel(model);
    }
    Engine::GameObject* canvas = nullptr;
    PatternSettingsWindowView* view = nullptr;
};

void Check(benchmark::State& state, const PatternSettingsWindowView& view) {
    if (view.Helper().GetWidth() != kSize || view.Helper().GetHeight() != 355 || view.ColorsAmount() != kColors)
        state.SkipWithError("the window did not make a 200 x 355 grid of 36 colours");
}

void BM_OpenToFirstPreview(benchmark::State& state) {
    Photo();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->Open();
        benchmark::DoNotOptimize(window->view->PreviewImage().pixels.data());
        state.PauseTiming();
        Check(state, *window->view);
        window.reset();
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_OpenToFirstPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QuantizeOnRelease(benchmark::State& state) {
    Window window;
    window.Open();
    Check(state, *window.view);
    bool smaller = false;
    for (auto _ : state) {
        // Alternate 199 and 200 columns, as a player nudging the slider would.
        smaller = !smaller;
        window.view->GetParts().SizeSlider->SetValueWithoutNotify(smaller ? kSize - 1 : kSize);
        window.view->Quantize();
        benchmark::DoNotOptimize(window.view->PreviewImage().pixels.data());
    }
    state.counters["budget_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_QuantizeOnRelease)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ContrastWhileDragging(benchmark::State& state) {
    Window window;
    window.Open();
    Check(state, *window.view);
    float contrast = 0;
    for (auto _ : state) {
        contrast = contrast >= 100 ? -100 : contrast + 7;
        window.view->ChangeContrast(contrast);
        benchmark::DoNotOptimize(window.view->PreviewImage().pixels.data());
    }
    state.counters["budget_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_ContrastWhileDragging)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
