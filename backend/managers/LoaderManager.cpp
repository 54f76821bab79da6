/*
 * Converts a count of queued requests into a loading fraction, keeps the latest for the state
 * report and announces completion.
 */
#include "backend/managers/LoaderManager.h"

namespace Game::Managers {

LoaderManager::LoaderManager(Platform::Container& container)
    : _reporters(container.TryResolve<MetaEngine::StateReporters>()) {
    if (_reporters) _reporters->Add(this);
}

LoaderManager::~LoaderManager() {
    if (_reporters) _reporters->Remove(this);
}

void LoaderManager::UpdateProgress(float progress) {
    // The two _kMaxPercent factors cancel out, leaving 1 / progress: 4 gives 0.25. The count must
    // be at least 1, which GetData ensures.
    float fraction = (_kMaxPercent / progress) / _kMaxPercent;
    _last = fraction;
    EventUpdateProgress.Invoke(fraction);
    if (fraction >= 1.0f) EventLoadingComplete.Invoke();
}

void LoaderManager::ReportState(nlohmann::json& state) const {
    state["loading"] = _last ? nlohmann::json(*_last) : nlohmann::json(nullptr);
}

}  // namespace Game::Managers
