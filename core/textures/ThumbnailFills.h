#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/ProgressData.h"
#include "core/textures/AtlasPacking.h"
#include "platform/engine/scene/Math.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"

namespace PixelArtCore {

// One thumbnail to fill: its place in the atlases and the records to colour it from.
struct ThumbnailRequest {
    std::int32_t PatternId = 0;
    AtlasSlot Slot;
    std::shared_ptr<const PatternData> Pattern;
    std::shared_ptr<const ProgressData> Progress;  // nothing: the grey rendition
};

// Receives finished thumbnails on the main thread.
class IThumbnailSink {
public:
    virtual ~IThumbnailSink() = default;
    // `colors` holds one colour per cell of the request's pattern, in cell-index order.
    virtual void WriteThumbnail(const ThumbnailRequest& request, const std::vector<Engine::Color>& colors) = 0;
};

// The thumbnail fill routines: each waits, a frame at a time, while more than
// kMaxThreads jobs are counted (so at most four run at once), starts its
// colour job on the worker pool, waits a frame at a time for the result and
// hands it to the sink.
//
// Disabling stops the routines. A fill that had not delivered its thumbnail
// is kept and started afresh at the next enable, and the job it had counted
// is uncounted at once (its late result is dropped), so no thumbnail stays
// empty and no later fill waits for a job nobody will collect. Requests made
// while disabled start at the next enable.
class ThumbnailFills {
public:
    static constexpr std::int32_t kMaxThreads = 3;
    using JobRunner = std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()> job)>;

    // Jobs run on the shared worker pool unless a runner is given (tests hold jobs back with one).
    explicit ThumbnailFills(IThumbnailSink& sink, JobRunner runner = {}, bool startEnabled = true);
    ~ThumbnailFills();
    ThumbnailFills(const ThumbnailFills&) = delete;
    ThumbnailFills& operator=(const ThumbnailFills&) = delete;

    void Request(ThumbnailRequest request);
    void Enable();
    void Disable();
    bool IsEnabled() const { return _enabled; }

    // Fill jobs started and not yet collected.
    std::int32_t TextureComplete() const { return _textureComplete; }
    void SetTextureComplete(std::int32_t value) { _textureComplete = value; }
    // Job handles not yet collected.
    std::size_t ImageTaskCount() const { return _imageTasks.size(); }
    // Fills that have not delivered their thumbnail yet (waiting, running or held back by a disable).
    std::size_t UnfinishedCount() const { return _fills.size(); }

    // Colours one thumbnail: progress colours when a progress record is given, grey otherwise.
    static void Compute(const ThumbnailRequest& request, std::vector<Engine::Color>& colors);

private:
    struct JobResult {
        std::vector<Engine::Color> colors;
        std::atomic<bool> ready{false};
    };
    struct Fill {
        ThumbnailRequest request;
        std::shared_ptr<Engine::CompletionFlag> job;
        std::shared_ptr<JobResult> result;
        bool counted = false;
    };

    void StartFill(std::uint64_t key);
    Engine::Routine FillRoutine(std::uint64_t key);
    void ForgetJob(Fill& fill);

    IThumbnailSink& _sink;
    JobRunner _runner;
    Engine::RoutineRunner _routines;
    std::map<std::uint64_t, Fill> _fills;  // in request order
    std::vector<std::shared_ptr<Engine::CompletionFlag>> _imageTasks;
    std::uint64_t _nextKey = 1;
    std::int32_t _textureComplete = 0;
    bool _enabled = true;
};

}  // namespace PixelArtCore
