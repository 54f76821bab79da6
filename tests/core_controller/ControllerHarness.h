#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/controller/PixelArtController.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "platform/engine/core/Time.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace Engine::UI {
class Graphic;
class Text;
class Toggle;
}  // namespace Engine::UI

namespace ControllerTesting {

// A pattern from text rows, top row first (so the picture reads as written):
// '.' is an empty cell, '0'..'9' and 'a'..'z' are colour ids 0..35.
PixelArtCore::PatternData MakePattern(const std::vector<std::string>& rows);
// A progress record in the same notation: '.' unstitched, an id the colour stitched there.
PixelArtCore::ProgressData MakeProgress(const std::vector<std::string>& rows);
// The progress record written back in that notation.
std::vector<std::string> ProgressRows(const PixelArtCore::ProgressData& progress);

// Holds every worker of the shared pool busy until Release (or destruction), so
// that a job queued meanwhile, such as the counting job, cannot finish yet.
class WorkerHold {
public:
    WorkerHold() {
        auto& pool = Engine::TaskPool::Shared();
        std::shared_future<void> gate = _release.get_future().share();
        for (std::size_t i = 0; i < pool.WorkerCount(); ++i) {
            pool.Run([gate, this] {
                ++_held;
                gate.wait();
            });
        }
        while (_held.load() < pool.WorkerCount()) std::this_thread::yield();
    }
    ~WorkerHold() { Release(); }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;
    void Release() {
        if (_released) return;
        _released = true;
        _release.set_value();
    }

private:
    std::promise<void> _release;
    std::atomic<std::size_t> _held{0};
    bool _released = false;
};

// A controller on a small headless field: the input component over a 400 x 400
// viewport (screen centre = viewport centre), the palette views, the texts, and
// optionally the stitch effects. Progress is written to a fresh data folder.
struct HarnessOptions {
    bool Effects = false;
    std::int32_t PatternId = 7;
};

class Harness {
public:
    Harness(const std::vector<std::string>& pattern, const std::vector<std::string>& progress = {},
            HarnessOptions options = HarnessOptions());
    ~Harness();
    Harness(const Harness&) = delete;

    PixelArtCore::Controllers::PixelArtController& Controller() const { return *_controller; }
    PixelArtCore::Components::ZoomAndMoveComponent& Input() const { return *_input; }

    // SetData, then frames until the counting job has finished.
    void Open();
    // Runs frames: dispatcher, routines, tweens and the scene's updates.
    void Step(int frames = 1);
    // Waits for the workers and runs what they posted back.
    void Settle();

    // Cell helpers, in cell units.
    static Engine::Vector2 Centre(int x, int y) { return {x + 0.5f, y + 0.5f}; }
    int Index(int x, int y) const;
    void Tap(int x, int y) { _controller->DrawPixel(Centre(x, y)); }

    std::string ProgressPath() const;
    std::string CompletePath() const;
    std::string ProgressText() const;
    std::string MistakesText() const;
    bool MistakesShown() const;
    Engine::Color BombTint() const;
    Engine::UI::Toggle& EasyToggle() const { return *_easyToggle; }
    // Whether palette view `colorId` shows its done mark.
    bool PaletteDone(int colorId) const;
    bool PaletteSelected(int colorId) const;
    // Effects now playing under the effect container.
    int PlayingEffects() const;

    std::vector<bool> BombEvents;
    int ColorChangeEvents = 0;
    std::vector<std::shared_ptr<PixelArtCore::GameData>> Completions;

    std::shared_ptr<PixelArtCore::PatternMeta> Meta;
    std::shared_ptr<PixelArtCore::PatternData> Pattern;
    std::shared_ptr<PixelArtCore::ProgressData> Progress;

private:
    TestSupport::TempDir _dir;
    std::shared_ptr<Engine::ManualClock> _clock;
    PixelArtCore::Controllers::PixelArtController* _controller = nullptr;
    PixelArtCore::Components::ZoomAndMoveComponent* _input = nullptr;
    Engine::UI::Text* _progressText = nullptr;
    Engine::UI::Text* _mistakesText = nullptr;
    Engine::GameObject* _mistakes = nullptr;
    Engine::UI::Graphic* _bomb = nullptr;
    Engine::UI::Toggle* _easyToggle = nullptr;
    Engine::Transform* _effectContainer = nullptr;
    std::vector<Engine::DisposablePtr> _subscriptions;
};

}  // namespace ControllerTesting
