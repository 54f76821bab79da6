/*
 * Runs each thumbnail request as a coroutine that starts a colour job and later passes the result
 * to the sink. The request stays in _fills from Request until its result is collected, so a
 * disable in between loses nothing. _textureComplete is the count shared by the routines: it goes
 * up when a job starts and down when the job is collected or forgotten. The jobs touch their own
 * copies and a shared result, not this object.
 */
#include "core/textures/ThumbnailFills.h"

#include <algorithm>

#include "core/textures/ThumbnailColors.h"

namespace PixelArtCore {

ThumbnailFills::ThumbnailFills(IThumbnailSink& sink, JobRunner runner, bool startEnabled)
    : _sink(sink), _runner(std::move(runner)), _enabled(startEnabled) {
    if (!_runner) _runner = [](std::function<void()> job) { return Engine::TaskPool::Shared().Run(std::move(job)); };
}

ThumbnailFills::~ThumbnailFills() {
    _routines.StopAll();
}

void ThumbnailFills::Compute(const ThumbnailRequest& request, std::vector<Engine::Color>& colors) {
    colors.clear();
    if (!request.Pattern) return;
    if (request.Progress)
        ThumbnailColors::CalcProgress(colors, *request.Pattern, *request.Progress);
    else
        ThumbnailColors::CalcGreyPixels(colors, *request.Pattern);
}

void ThumbnailFills::Request(ThumbnailRequest request) {
    std::uint64_t key = _nextKey++;
    _fills.emplace(key, Fill{std::move(request), nullptr, nullptr, false});
    if (_enabled) StartFill(key);
}

void ThumbnailFills::Enable() {
    if (_enabled) return;
    _enabled = true;
    std::vector<std::uint64_t> keys;
    // The keys are copied first because a routine erases its own entry from _fills when it
    // finishes.
    for (auto& [key, fill] : _fills) keys.push_back(key);
    for (auto key : keys) StartFill(key);
}

void ThumbnailFills::Disable() {
    if (!_enabled) return;
    _enabled = false;
    _routines.StopAll();
    // Handles are released; a job still running finishes into a result nobody reads.
    _imageTasks.clear();
    for (auto& [key, fill] : _fills) ForgetJob(fill);
}

void ThumbnailFills::ForgetJob(Fill& fill) {
    // The flag keeps the count balanced: a fill still waiting for its turn has added nothing, so
    // nothing is taken off.
    if (fill.counted) {
        --_textureComplete;
        fill.counted = false;
    }
    fill.job.reset();
    fill.result.reset();
}

void ThumbnailFills::StartFill(std::uint64_t key) {
    _routines.Start(FillRoutine(key));
}

Engine::Routine ThumbnailFills::FillRoutine(std::uint64_t key) {
    // At a count of 3 a fill may still start and makes it 4; the next one then waits until the
    // count is back at 3.
    co_await Engine::WaitWhile([this] { return _textureComplete > kMaxThreads; });

    auto it = _fills.find(key);
    if (it == _fills.end()) co_return;
    {
        Fill& fill = it->second;
        auto result = std::make_shared<JobResult>();
        fill.result = result;
        ++_textureComplete;
        fill.counted = true;
        // The job captures this copy and the shared result, so it can outlive the map entry and
        // the object itself.
        ThumbnailRequest request = fill.request;
        fill.job = _runner([request, result] {
            Compute(request, result->colors);
            result->ready.store(true, std::memory_order_release);
        });
        _imageTasks.push_back(fill.job);
    }

    co_await Engine::WaitUntil([this, key] {
        auto found = _fills.find(key);
        return found != _fills.end() && found->second.job && found->second.job->IsSet();
    });

    // Looked up again because the map may have changed during the wait.
    it = _fills.find(key);
    if (it == _fills.end()) co_return;
    Fill fill = std::move(it->second);
    // The entry and its count are released before the sink runs, so the fill is already finished
    // if the sink asks for the totals.
    _fills.erase(it);
    --_textureComplete;
    fill.counted = false;
    _imageTasks.erase(std::remove(_imageTasks.begin(), _imageTasks.end(), fill.job), _imageTasks.end());
    // A job that failed (it was logged by the pool) leaves no colours; the thumbnail stays as it is.
    if (fill.result && fill.result->ready.load(std::memory_order_acquire))
        _sink.WriteThumbnail(fill.request, fill.result->colors);
}

}  // namespace PixelArtCore
