#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/patterns/PatternData.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"

namespace PixelArtCore {

// Base of the per-pattern overlay textures: builds one Width x Height image
// for a pattern, its colours computed on a worker (TextureJob), and hands the
// finished image to the derived class (PostProceed) on the main thread.
//
// Each build's job works on its own copy of what it reads and writes, so an
// abandoned build (a new GetUpdate, or a disable) can never race the next one.
class LayeredTexture : public Engine::Behaviour {
public:
    static constexpr int kFormat = 5;      // four 8-bit channels (RGBA)
    static constexpr int kFilterMode = 0;  // point sampling

    // What one build's worker job reads and fills.
    struct Job {
        std::shared_ptr<const PatternData> Pattern;
        std::vector<Engine::Color> Colors;  // Width x Height, cell-index order
    };

    explicit LayeredTexture(
        std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()>)> jobRunner = {});
    ~LayeredTexture() override;

    // Builds for `data`, abandoning a pending build first. Starts now when the
    // object is active; otherwise when it is next enabled.
    void GetUpdate(std::shared_ptr<const PatternData> data);

    // The running build's colours are ready (set by its worker).
    bool NumericComplete() const;
    bool IsBuilding() const { return static_cast<bool>(_job); }
    const std::shared_ptr<const PatternData>& GetPatternData() const { return patternData; }
    bool RequiresUpdate() const { return _requiresUpdate; }

protected:
    // Worker thread: fills job.Colors with one colour per cell. The base makes them all transparent.
    virtual void TextureJob(Job& job);
    // Main thread, with the finished image. The base clears patternData,
    // imageTask and _colors; an override calls it at its end.
    virtual void PostProceed(const std::shared_ptr<Engine::Texture2D>& texture);

    void OnEnable() override;
    // An override must call this one: it ends the worker's use of the object.
    void OnDisable() override;

    std::shared_ptr<const PatternData> patternData;     // the pattern being built for
    std::vector<Engine::Color> _colors;                 // the finished build's colours, during PostProceed
    std::shared_ptr<Engine::CompletionFlag> imageTask;  // the running job
    bool _requiresUpdate = false;

private:
    struct BuildState {
        Job job;
        std::atomic<bool> complete{false};
        std::atomic<bool> cancelled{false};
        std::mutex running;  // held by the worker while TextureJob runs
    };

    void StartBuild();
    // Stops the build. With waitForWorker, a TextureJob running at this moment
    // is let finish first, so that the object outlives every call into it.
    void Abandon(bool waitForWorker);
    Engine::Routine Build(std::shared_ptr<BuildState> state);

    std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()>)> _jobRunner;
    std::shared_ptr<BuildState> _job;
    std::vector<std::shared_ptr<BuildState>> _abandoned;  // may still be running TextureJob
    Engine::RoutineRunner _routines;
};

}  // namespace PixelArtCore
