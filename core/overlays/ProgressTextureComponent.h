#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PixelData.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"

namespace PixelArtCore::Components {

// Feeds the progress overlay's shader: one pixel per cell with the stitched
// colour (right ones opaque, wrong ones half transparent). A full rebuild runs
// on a worker; a paint operation changes only its cells and uploads once.
class ProgressTextureComponent : public Engine::Behaviour {
public:
    static constexpr int kFormat = 5;      // four 8-bit channels
    static constexpr int kFilterMode = 0;  // point sampling
    static inline const std::string kShaderProperty = "_Progress";

    using JobRunner = std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()>)>;

    explicit ProgressTextureComponent(JobRunner jobRunner = {});
    ProgressTextureComponent(const ProgressTextureComponent&) = delete;
    ~ProgressTextureComponent() override;

    // Scene setting: the progress-overlay graphic.
    void SetTargetGraphic(Engine::UI::Graphic* graphic) { _targetGraphic = graphic; }

    void SetPattern(std::shared_ptr<const PatternData> data) { _pattern = std::move(data); }
    const std::shared_ptr<const PatternData>& Pattern() const { return _pattern; }

    // Rebuilds the whole overlay from a progress record (off the main thread).
    void UpdateProgress(std::shared_ptr<const ProgressData> progress);
    // Updates single cells after a paint operation.
    void DrawPixels(const std::vector<PixelData>& pixels);

    bool NumericComplete() const;
    bool IsBuilding() const { return static_cast<bool>(_build); }
    bool RequiresUpdate() const { return _requiresUpdate; }
    const std::shared_ptr<Engine::Texture2D>& CurrentTexture() const { return _currentTexture; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What one rebuild's worker reads and fills: copies, so that the controller may
    // change the progress record while the job runs.
    struct BuildState {
        std::shared_ptr<const PatternData> Pattern;
        ProgressData Progress;
        std::vector<Engine::Color> Colors;
        std::vector<PixelData> LaterCells;  // painted while the job ran; replayed over its result
        std::atomic<bool> Complete{false};
    };

    void StartBuild();
    void Abandon();
    void SetOnMaterial();
    Engine::Routine Build(std::shared_ptr<BuildState> state);

    JobRunner _jobRunner;
    Engine::WeakRef<Engine::UI::Graphic> _targetGraphic;
    std::shared_ptr<const ProgressData> _progress;
    std::shared_ptr<const PatternData> _pattern;
    std::vector<Engine::Color> _colors;
    std::shared_ptr<Engine::Texture2D> _currentTexture;
    std::shared_ptr<Engine::CompletionFlag> _imageTask;
    std::shared_ptr<BuildState> _build;
    bool _requiresUpdate = false;
    Engine::RoutineRunner _routines;
};

}  // namespace PixelArtCore::Components
