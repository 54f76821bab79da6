// One frame of 2,000 UI elements: the CPU cost of walking the canvas and
// building the batches, the same plus submitting them to GL, and the whole
// frame drawn by Mesa's software rasterizer (llvmpipe) on SDL's offscreen
// driver. Counters: draw calls, batches and quads per frame.
//
// Two scenes of 500 cards with four elements each:
//   Atlas:  sliced panel, circle, fill bar (all procedural-sprite atlas) and a label
//   Mixed:  the same with a raw image of a separate texture instead of the bar
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/render/CanvasBatcher.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdl/GlWindow.h"

namespace {

using namespace Engine;
namespace UI = Engine::UI;

constexpr int kCards = 500;

Sdl::GlWindow* Window() {
    static Sdl::GlWindow* window = [] {
        Sdl::WindowOptions options;
        options.offscreen = true;
        std::string error;
        auto w = Sdl::GlWindow::Create(options, &error);
        if (!w) {
            std::fprintf(stderr, "engine_frame_bench: %s\n", error.c_str());
            std::exit(1);
        }
        return w.release();
    }();
    return window;
}

struct Scene2000 {
    GameObject* canvas = nullptr;
    std::vector<RectTransform*> cards;
    std::vector<UI::Graphic*> graphics;
};

Scene2000 Build(bool mixed) {
    SceneGraph::Reset();
    Window();
    Scene2000 s;
    s.canvas = GameObject::CreateUI("Canvas");
    s.canvas->AddComponent<UI::Canvas>();
    auto* scaler = s.canvas->AddComponent<UI::CanvasScaler>();
    scaler->SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    GameObject* grid = GameObject::CreateUI("Grid", s.canvas->GetTransform());
    grid->GetRectTransform()->FillParent(20);
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->SetCellSize({96, 70});
    layout->SetSpacing({10, 6});
    layout->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, 10);

    auto panel = UI::ProceduralSprites::RoundedRect(16);
    auto circle = UI::ProceduralSprites::Circle(48);
    std::vector<std::shared_ptr<Texture2D>> thumbs;
    for (int i = 0; i < 8; ++i) {
        auto t = Texture2D::Create(8, 8, {static_cast<std::uint8_t>(30 * i), 120, 200, 255});
        t->Apply();
        thumbs.push_back(t);
    }
    for (int i = 0; i < kCards; ++i) {
        GameObject* card = GameObject::CreateUI("Card", grid->GetTransform());
        s.cards.push_back(card->GetRectTransform());
        auto* bg = card->AddComponent<UI::Image>();
        bg->SetSprite(panel);
        bg->SetType(UI::Image::Type::Sliced);
        bg->SetColor(Color::Hex(0xFFFFFF));
        s.graphics.push_back(bg);

        GameObject* icon = GameObject::CreateUI("Icon", card->GetTransform());
        icon->GetRectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
        icon->GetRectTransform()->SetSizeDelta({30, 30});
        icon->GetRectTransform()->SetAnchoredPosition({20, 8});
        auto* iconImage = icon->AddComponent<UI::Image>();
        iconImage->SetSprite(circle);
        iconImage->SetColor(Color::Hex(0xEE8C7A));
        s.graphics.push_back(iconImage);

        GameObject* extra = GameObject::CreateUI("Extra", card->GetTransform());
        extra->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
        extra->GetRectTransform()->SetPivot({0.5f, 0});
        extra->GetRectTransform()->SetSizeDelta({-12, 10});
        extra->GetRectTransform()->SetAnchoredPosition({0, 6});
        if (mixed) {
            auto* raw = extra->AddComponent<UI::RawImage>();
            raw->SetTexture(thumbs[static_cast<std::size_t>(i) % thumbs.size()]);
            s.graphics.push_back(raw);
        } else {
            auto* bar = extra->AddComponent<UI::Image>();
            bar->SetSprite(panel);
            bar->SetType(UI::Image::Type::Filled);
            bar->SetFillMethod(UI::Image::FillMethod::Horizontal);
            bar->SetFillAmount((i % 10) / 10.0f + 0.05f);
            bar->SetColor(Color::Hex(0x86B49A));
            s.graphics.push_back(bar);
        }

        GameObject* label = GameObject::CreateUI("Label", card->GetTransform());
        label->GetRectTransform()->FillParent();
        label->GetRectTransform()->SetOffsetMin({40, 16});
        auto* text = label->AddComponent<UI::Text>();
        text->SetFontSize(22);
        text->SetAlignment(UI::TextAnchor::MiddleCenter);
        text->SetText(std::to_string(i + 1));
        s.graphics.push_back(text);
    }
    UI::Canvas::ForceUpdateCanvases();
    Renderer::RenderFrame();  // meshes and glyphs made once, as after the first frame
    return s;
}

void Counters(benchmark::State& state, const CanvasBatcher& batcher) {
    state.counters["batches"] = static_cast<double>(batcher.Batches().size());
    state.counters["quads"] = batcher.QuadCount();
    state.counters["graphics"] = batcher.GraphicCount();
}

void Finish() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the rasterizer
}

// The canvas walk and batch building alone, meshes cached (a still frame).
void BM_BuildBatches(benchmark::State& state) {
    Scene2000 s = Build(state.range(0) == 1);
    CanvasBatcher batcher;
    Transform* root = s.canvas->GetTransform();
    Matrix4x4 toPixels = root->LocalToWorldMatrix();
    for (auto _ : state) {
        batcher.Clear();
        batcher.ResetDrawOrder();
        batcher.AddTree(root, toPixels);
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    Counters(state, batcher);
}
BENCHMARK(BM_BuildBatches)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMicrosecond);

// A frame in which every card moves and fades (as under running tweens):
// layout pass, canvas walk and batches.
void BM_BuildBatchesAnimated(benchmark::State& state) {
    Scene2000 s = Build(state.range(0) == 1);
    CanvasBatcher batcher;
    Transform* root = s.canvas->GetTransform();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        float k = 1.0f + 0.05f * static_cast<float>(frame % 7) / 7.0f;
        for (RectTransform* card : s.cards) card->SetLocalScale({k, k, 1});
        for (UI::Graphic* g : s.graphics) {
            Color c = g->GetColor();
            c.a = 0.9f + 0.1f * static_cast<float>(frame % 5) / 5.0f;
            g->SetColor(c);
        }
        UI::Canvas::ForceUpdateCanvases();
        batcher.Clear();
        batcher.ResetDrawOrder();
        batcher.AddTree(root, root->LocalToWorldMatrix());
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    Counters(state, batcher);
}
BENCHMARK(BM_BuildBatchesAnimated)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMicrosecond);

// Building and submitting to GL, without waiting for the pixels.
void BM_BuildAndSubmit(benchmark::State& state) {
    Scene2000 s = Build(state.range(0) == 1);
    for (auto _ : state) {
        Renderer::RenderFrame();
        state.PauseTiming();
        Finish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = Renderer::LastFrameStats().drawCalls;
    state.counters["quads"] = Renderer::LastFrameStats().quads;
}
BENCHMARK(BM_BuildAndSubmit)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMicrosecond);

// The whole frame, rasterized by llvmpipe, at the default 540 x 960.
void BM_FullFrameSoftware(benchmark::State& state) {
    Scene2000 s = Build(state.range(0) == 1);
    for (auto _ : state) {
        UI::Canvas::ForceUpdateCanvases();
        Renderer::RenderFrame();
        Finish();
        Window()->Present();
    }
    state.counters["drawCalls"] = Renderer::LastFrameStats().drawCalls;
    state.counters["quads"] = Renderer::LastFrameStats().quads;
    state.SetLabel(std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) + " llvmpipe");
}
// Wall time: the rasterizer runs on its own threads and the frame waits for them.
BENCHMARK(BM_FullFrameSoftware)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
