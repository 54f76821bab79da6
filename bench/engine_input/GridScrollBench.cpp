// One frame of a scrolling 500-item grid: input, UI events, the scene's
// updates (scroll physics, recycling), layout and building the draw batches.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/CanvasBatcher.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace Engine;
using namespace Engine::UI;

// Runs a grid through simulated frames under scripted drags, so scrolling is timed without a real
// finger or the wall clock. The constructor installs a manual clock and a scripted input source in
// the engine's global state, then builds the canvas and the grid. Frame tops up the script, moves
// the clock and runs the engine's steps, ending with batches that are built but not submitted. The
// destructor takes clock and source out again, since the benchmark library may call the function
// several times and each call makes its own scene.
struct GridScene {
    GridScene() {
        Log::SetConsoleEnabled(false);
        clock = Time::UseManualClock();
        Screen::SetSize(720, 1280);
        Input::Reset();
        Input::SetSource(script);
        EventSystem::Current().Reset();
        GameObject* root = GameObject::CreateUI("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
        grid = WidgetFactory::CreateRecyclingGrid(root->GetTransform(), "Grid");
        // An item like a lobby card: a button background, a picture and a badge.
        grid->AddItemTemplate("Item", [](Transform* parent) {
            GameObject* item = GameObject::CreateUI("Item", parent);
            item->AddComponent<UI::Image>()->SetColor(Color::Hex(0xF4EFE6));
            item->AddComponent<Button>();
            GameObject* picture = GameObject::CreateUI("Picture", item->GetTransform());
            picture->GetRectTransform()->FillParent(16);
            // Picture and badge lie over the button, so they are left out of raycasts and a touch
            // reaches the item's background.
            picture->AddComponent<UI::Image>()->SetRaycastTarget(false);
            GameObject* badge = GameObject::CreateUI("Badge", item->GetTransform());
            badge->GetRectTransform()->SetSizeDelta({48, 48});
            badge->AddComponent<UI::Image>()->SetRaycastTarget(false);
            return item;
        });
        GridSettings settings;
        settings.columnCount = 2;
        // Two columns take 20 + 330 + 20 + 330 = 700, which leaves 20 of the 720 screen width at
        // the right.
        settings.itemSize = {330, 330};
        settings.spacing = {20, 20};
        settings.paddingLeft = 20;
        grid->SetSettings(settings);
        grid->InitGridView(500, [](RecyclingGridView& g, int index, int, int) {
            GridItem* item = g.NewListViewItem("Item");
            // The colour is set on each call because a reused item may still show another index.
            // Index 3 gives shade 0.6 + 0.4 * 3 / 6 = 0.8 and blue 1 - 0.4 = 0.6.
            float shade = 0.6f + 0.4f * static_cast<float>(index % 7) / 6.0f;
            item->GetTransform()->Find("Picture")->GetGameObject()->GetComponent<UI::Image>()->SetColor(
                {shade, 0.7f, 1.0f - shade * 0.5f, 1});
            return item;
        });
    }
    ~GridScene() {
        SceneGraph::Reset();
        Input::SetSource(nullptr);
        Input::Reset();
        Time::UseClock(nullptr);
    }

    // Keeps a finger dragging the list, one stroke after another, turning at the ends.
    void FeedInput() {
        if (!script->IsFinished()) return;
        float n = grid->Scroll()->VerticalNormalizedPosition();
        // The direction changes only near an end and is kept in between: at 0.97 the next stroke
        // runs from y 900 to 300, and so do later ones until the position is below 0.05.
        if (n < 0.05f) down = false;
        if (n > 0.95f) down = true;
        float from = down ? 900.0f : 300.0f, to = down ? 300.0f : 900.0f;
        script->Drag({360, from}, {360, to}, 30).Idle(10);
    }

    void Frame() {
        FeedInput();
        // A fixed step, set before BeginFrame, gives each frame 1/60 s however long it really
        // took.
        clock->Advance(1.0 / 60.0);
        Time::BeginFrame();
        InputLoop::Step();
        SceneGraph::RunStartAndUpdate();
        SceneGraph::RunLateUpdate();
        Platform::TweenManager::Shared().Update();
        // Layout comes after the updates and tweens, so the batches below see this frame's
        // positions.
        Canvas::ForceUpdateCanvases();
        batcher.Clear();
        batcher.ResetDrawOrder();
        batcher.AddTree(canvas->GetTransform(), Matrix4x4::Identity());
        SceneGraph::FlushDestroyed();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<ScriptedInputSource> script = std::make_shared<ScriptedInputSource>();
    Canvas* canvas = nullptr;
    RecyclingGridView* grid = nullptr;
    CanvasBatcher batcher;
    bool down = false;
};

void BM_ScrollingGridFrame(benchmark::State& state) {
    GridScene scene;
    // These 120 untimed frames are two simulated seconds of dragging.
    for (int i = 0; i < 120; ++i) scene.Frame();  // warm: the pool has its objects
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.batcher.QuadCount());
    }
    // The counters describe the last frame, not an average; objects far below 500 shows that items
    // are being reused.
    state.counters["shown"] = scene.grid->ShownItemCount();
    state.counters["objects"] = scene.grid->CreatedItemCount();
    state.counters["quads"] = scene.batcher.QuadCount();
}
// Wall time, as a frame budget is.
BENCHMARK(BM_ScrollingGridFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
