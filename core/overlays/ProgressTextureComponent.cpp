/*
 * Fills the progress overlay in two ways: UpdateProgress recomputes the whole field on a worker,
 * and DrawPixels patches single cells at once. StartBuild puts the inputs into a BuildState, the
 * worker fills its colours, and the Build coroutine polls for the result, copies it into the
 * texture and uploads it. SetPattern has to come before UpdateProgress, since without a pattern
 * only an empty 1 x 1 texture is made. While the object is disabled, a rebuild is only noted in
 * _requiresUpdate and OnEnable starts it.
 */
#include "core/overlays/ProgressTextureComponent.h"

#include <exception>
#include <string>

#include "core/overlays/OverlayColors.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Graphic.h"

namespace PixelArtCore::Components {

ProgressTextureComponent::ProgressTextureComponent(JobRunner jobRunner) : _jobRunner(std::move(jobRunner)) {
    if (!_jobRunner) {
        // A runner that executes the job on the spot works too: Complete is then set before
        // Build's wait loop, which ends at once.
        _jobRunner = [](std::function<void()> job) { return Engine::TaskPool::Shared().Run(std::move(job)); };
    }
}

ProgressTextureComponent::~ProgressTextureComponent() {
    // Build uses this object's members, so it must stop first. A worker still running holds its
    // own reference to the BuildState.
    _routines.StopAll();
}

bool ProgressTextureComponent::NumericComplete() const {
    // True only from the worker's finish until Build has uploaded the result and reset _build;
    // IsBuilding covers the whole run.
    return _build && _build->Complete.load(std::memory_order_acquire);
}

void ProgressTextureComponent::SetOnMaterial() {
    auto* graphic = _targetGraphic.Get();
    if (graphic && graphic->GetMaterial()) graphic->GetMaterial()->SetTexture(kShaderProperty, _currentTexture);
}

void ProgressTextureComponent::Abandon() {
    _routines.StopAll();
    // The worker fills only its own state, which nobody reads any more.
    _build.reset();
    _imageTask.reset();
}

void ProgressTextureComponent::UpdateProgress(std::shared_ptr<const ProgressData> progress) {
    if (!progress || !_pattern) {
        // A build still running would otherwise land over the empty overlay later.
        Abandon();
        _requiresUpdate = false;
        _progress.reset();
        _currentTexture = Engine::Texture2D::Create(1, 1, Engine::Color32{0, 0, 0, 0});
        _currentTexture->SetFilterMode(Engine::FilterMode::Point);
        _currentTexture->Apply();
        SetOnMaterial();
        return;
    }
    if (_build) Abandon();
    _progress = std::move(progress);
    if (IsActiveAndEnabled()) {
        _requiresUpdate = false;
        StartBuild();
    } else {
        _requiresUpdate = true;
    }
}

void ProgressTextureComponent::OnEnable() {
    if (!_requiresUpdate) return;
    _requiresUpdate = false;
    if (_progress && _pattern) StartBuild();
}

void ProgressTextureComponent::OnDisable() {
    // A rebuild cut off here starts again when the object comes back.
    if (_build) {
        Abandon();
        // Build releases _progress only after the upload, so it still holds the record whose build
        // was cut off.
        _requiresUpdate = static_cast<bool>(_progress);
    }
}

void ProgressTextureComponent::StartBuild() {
    const int width = _pattern->Width, height = _pattern->Height;
    if (width <= 0 || height <= 0) {
        Engine::Log::Error("[ProgressTextureComponent] a pattern of " + std::to_string(width) + " x " +
                           std::to_string(height) + " cells has no overlay to build");
        _progress.reset();
        return;
    }
    auto state = std::make_shared<BuildState>();
    state->Pattern = _pattern;
    state->Progress = *_progress;
    _build = state;
    _routines.Start(Build(std::move(state)));
}

Engine::Routine ProgressTextureComponent::Build(std::shared_ptr<BuildState> state) {
    const int width = state->Pattern->Width, height = state->Pattern->Height;
    if (!_currentTexture) {
        _currentTexture = Engine::Texture2D::Create(width, height);
        _currentTexture->SetFilterMode(Engine::FilterMode::Point);
    } else if (_currentTexture->Width() != width || _currentTexture->Height() != height) {
        // Also reached from the 1 x 1 empty overlay, which grows to the pattern's size here.
        _currentTexture->Resize(width, height);
    }

    _imageTask = _jobRunner([state] {
        try {
            OverlayColors::BuildProgress(*state->Pattern, state->Progress, state->Colors);
            // Stored last, so that Build sees the finished Colors once it reads true.
            state->Complete.store(true, std::memory_order_release);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[ProgressTextureComponent] the overlay job failed: ") + e.what());
        }
    });
    auto task = _imageTask;

    // Polled once a frame; the flags carry release/acquire ordering.
    while (!state->Complete.load(std::memory_order_acquire) && !task->IsSet()) co_await Engine::NextFrame{};

    // The loop can also end on the task's flag alone, as when the job threw, so success is tested
    // again.
    if (!state->Complete.load(std::memory_order_acquire)) {
        // The job failed (logged): the overlay stays as it was.
        if (_build == state) {
            _build.reset();
            _imageTask.reset();
        }
        co_return;
    }
    _colors = std::move(state->Colors);
    OverlayColors::CopyInto(_colors, _currentTexture->MutableImage());
    // CopyInto has just overwritten the cells DrawPixels painted during the job; the replay runs
    // in paint order, so the last stroke on a cell wins.
    OverlayColors::DrawCells(_currentTexture->MutableImage(), *state->Pattern, state->LaterCells);
    _currentTexture->Apply();
    SetOnMaterial();
    _imageTask.reset();
    _progress.reset();
    _colors.clear();
    _build.reset();
}

void ProgressTextureComponent::DrawPixels(const std::vector<PixelData>& pixels) {
    if (!_pattern || pixels.empty() || !_currentTexture) return;
    if (_build) _build->LaterCells.insert(_build->LaterCells.end(), pixels.begin(), pixels.end());
    if (OverlayColors::DrawCells(_currentTexture->MutableImage(), *_pattern, pixels)) _currentTexture->Apply();
}

}  // namespace PixelArtCore::Components
