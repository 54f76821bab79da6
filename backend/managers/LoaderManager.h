#pragma once

#include <memory>
#include <optional>

#include "platform/di/Container.h"
#include "platform/engine/core/Event.h"
#include "ui/framework/StateReporters.h"

namespace Game::Managers {

// Turns the number of start-up requests still queued into the loading
// window's fraction: 1 / n (0.2, 0.25, 1/3, 0.5, 1 for five). Reports
// "loading" (the last fraction, or null) to the drive mode. Main thread only.
class LoaderManager final : public MetaEngine::IStateReporter {
public:
    LoaderManager() = default;
    explicit LoaderManager(Platform::Container& container);
    ~LoaderManager() override;
    LoaderManager(const LoaderManager&) = delete;
    LoaderManager& operator=(const LoaderManager&) = delete;

    Engine::Event<float> EventUpdateProgress;
    Engine::Event<> EventLoadingComplete;

    // `progress`: the requests still queued, the one being sent included.
    void UpdateProgress(float progress);
    std::optional<float> LastFraction() const { return _last; }

    void ReportState(nlohmann::json& state) const override;

private:
    static constexpr float _kMaxPercent = 100.0f;
    std::optional<float> _last;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
};

}  // namespace Game::Managers
