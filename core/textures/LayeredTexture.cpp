/*
 * Runs one current build at a time, split between a main-thread routine and a worker job. The
 * routine creates the texture, hands the job to the runner, checks once a frame until it ends,
 * then uploads the colours and calls PostProceed. The two sides meet in a BuildState: its complete
 * flag publishes the colours, cancelled turns away a job that has not begun, and its mutex lets
 * teardown wait for one that has.
 */
#include "core/textures/LayeredTexture.h"

#include <exception>
#include <string>

#include "platform/engine/core/Log.h"

namespace PixelArtCore {

LayeredTexture::LayeredTexture(std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()>)> jobRunner)
    : _jobRunner(std::move(jobRunner)) {
    if (!_jobRunner)
        _jobRunner = [](std::function<void()> job) { return Engine::TaskPool::Shared().Run(std::move(job)); };
}

LayeredTexture::~LayeredTexture() {
    Abandon(true);
}

// False when nothing is being built. The acquire pairs with the worker's release store, so true
// also means the colours are visible to the caller.
bool LayeredTexture::NumericComplete() const {
    return _job && _job->complete.load(std::memory_order_acquire);
}

void LayeredTexture::GetUpdate(std::shared_ptr<const PatternData> data) {
    if (_job) Abandon(false);
    patternData = std::move(data);
    _requiresUpdate = false;
    if (!patternData) return;
    if (IsActiveAndEnabled())
        StartBuild();
    else
        _requiresUpdate = true;
}

void LayeredTexture::OnEnable() {
    if (!_requiresUpdate) return;
    _requiresUpdate = false;
    if (patternData) StartBuild();
}

// An interrupted build is not resumed: the pattern is dropped, so the next enable starts nothing
// unless GetUpdate was called again.
void LayeredTexture::OnDisable() {
    Abandon(true);
    patternData.reset();
    _colors.clear();
}

void LayeredTexture::Abandon(bool waitForWorker) {
    _routines.StopAll();
    if (_job) {
        // A queued job skips its work; a running one finishes into its own state, which nobody reads.
        _job->cancelled.store(true, std::memory_order_release);
        _abandoned.push_back(std::move(_job));
    }
    if (waitForWorker) {
        for (auto& state : _abandoned) {
            // Blocks until a TextureJob in progress has returned. cancelled must already be set: a
            // job that takes the mutex later then leaves before it touches this object.
            std::lock_guard wait(state->running);
        }
        _abandoned.clear();
    }
    _job.reset();
    imageTask.reset();
}

void LayeredTexture::TextureJob(Job& job) {
    job.Colors.assign(static_cast<std::size_t>(job.Pattern->CellCount()), Engine::Color::Clear());
}

void LayeredTexture::PostProceed(const std::shared_ptr<Engine::Texture2D>&) {
    patternData.reset();
    imageTask.reset();
    _colors.clear();
}

void LayeredTexture::StartBuild() {
    if (patternData->Width <= 0 || patternData->Height <= 0) {
        Engine::Log::Error("[LayeredTexture] a pattern of " + std::to_string(patternData->Width) + " x " +
                           std::to_string(patternData->Height) + " cells has no image to build");
        patternData.reset();
        return;
    }
    // A state held only by this list has no job or routine left that could use it, so waiting on
    // it is pointless.
    std::erase_if(_abandoned, [](const std::shared_ptr<BuildState>& old) { return old.use_count() == 1; });
    auto state = std::make_shared<BuildState>();
    state->job.Pattern = patternData;
    _job = state;
    _routines.Start(Build(std::move(state)));
}

Engine::Routine LayeredTexture::Build(std::shared_ptr<BuildState> state) {
    auto image = Engine::Texture2D::Create(state->job.Pattern->Width, state->job.Pattern->Height);
    image->SetFilterMode(Engine::FilterMode::Point);

    imageTask = _jobRunner([this, state] {
        std::lock_guard running(state->running);
        if (state->cancelled.load(std::memory_order_acquire)) return;
        try {
            TextureJob(state->job);
            state->complete.store(true, std::memory_order_release);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[LayeredTexture] the texture job failed: ") + e.what());
        }
    });
    // A copy of its own, because imageTask is a member that Abandon resets and a later build
    // replaces.
    auto task = imageTask;

    // A plain loop: g++ 12 destroys a capturing lambda inside a co_await operand twice.
    while (!state->complete.load(std::memory_order_acquire) && !task->IsSet()) co_await Engine::NextFrame{};

    // Read again, since the worker may have finished between the loop's two tests; a set task with
    // complete still false means that the job threw or was cancelled.
    if (!state->complete.load(std::memory_order_acquire)) {
        // The job failed (logged above): the overlay stays unbuilt.
        if (_job == state) {
            _job.reset();
            imageTask.reset();
        }
        co_return;
    }
    if (!image->SetPixels(state->job.Colors)) {
        Engine::Log::Error("[LayeredTexture] the texture job gave " + std::to_string(state->job.Colors.size()) +
                           " colours for " + std::to_string(image->Width() * image->Height()) + " cells");
        if (_job == state) {
            _job.reset();
            imageTask.reset();
        }
        co_return;
    }
    image->Apply();
    _colors = std::move(state->job.Colors);
    // Cleared before PostProceed, so IsBuilding is already false when an override runs.
    _job.reset();
    PostProceed(image);
}

}  // namespace PixelArtCore
