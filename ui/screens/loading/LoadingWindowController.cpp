/*
 * Connects the loader and the start-up request to the loading window's model, and the retry tap
 * back to the request. Subscribe makes a fresh model, fills it with what has already happened,
 * listens for what comes next and then gives it to the view. ShowStart and HideStart put the
 * controller into the state reporters and take it out again.
 */
#include "ui/screens/loading/LoadingWindowController.h"

#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"

namespace Game {

// The reporters are given a raw pointer to this controller, so it has to leave them even if it's
// destroyed while the window is showing.
LoadingWindowController::~LoadingWindowController() { StopReporting(); }

void LoadingWindowController::Inject(Platform::Container& container) {
    // A service may be missing from the container; the code below checks each pointer before using
    // it.
    _loaderMeManager = container.TryResolve<Managers::LoaderManager>();
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void LoadingWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    _model = std::make_shared<LoadingWindowModel>();
    if (_loaderMeManager) {
        // The chain starts as the window is asked for; a fraction raised
        // before the window arrived is where the bar begins moving to.
        if (auto last = _loaderMeManager->LastFraction()) _model->Percent.SetValue(*last);
        // The subscription holds the model weakly, so it neither prolongs the model's life nor
        // writes to one already dropped.
        std::weak_ptr<LoadingWindowModel> model = _model;
        _disposables.Add(_loaderMeManager->EventUpdateProgress.Subscribe([model](float fraction) {
            if (auto shown = model.lock()) shown->Percent.SetValue(fraction);
        }));
    }
    if (_serverRequestManager) {
        // Picks up a failure from before the window existed; the event below reports just the
        // later ones.
        _model->RetryShown.SetValue(_serverRequestManager->StartupRequestFailed());
        std::weak_ptr<LoadingWindowModel> model = _model;
        _disposables.Add(_serverRequestManager->EventStartupRequestFailed.Subscribe([model] {
            if (auto shown = model.lock()) shown->RetryShown.SetValue(true);
        }));
    }
    if (LoadingWindowView* view = Target()) {
        view->SetModel(_model);
        _disposables.Add(view->EventRetryClick.Subscribe([this] { Retry(); }));
    }
}

void LoadingWindowController::Retry() {
    // The view hides the button in its next Update, so a second tap can still arrive before that;
    // the cleared flag turns it away.
    if (!_model || !_model->RetryShown.Value()) return;
    // Cleared before sending, so that a failure raised during the call itself sets the flag again
    // and isn't overwritten.
    _model->RetryShown.SetValue(false);
    if (_serverRequestManager) _serverRequestManager->RetryStartupRequest();
}

void LoadingWindowController::UnSubscribe() {
    StopReporting();
    WindowModuleController::UnSubscribe();
    _model.reset();
}

void LoadingWindowController::ShowStart() {
    WindowModuleController::ShowStart();
    // The flag keeps a repeated ShowStart from adding the controller twice, and lets StopReporting
    // be called from several places.
    if (_reporters && !_reporting) {
        _reporters->Add(this);
        _reporting = true;
    }
}

void LoadingWindowController::HideStart() {
    WindowModuleController::HideStart();
    StopReporting();
}

void LoadingWindowController::StopReporting() {
    if (_reporters && _reporting) _reporters->Remove(this);
    _reporting = false;
}

void LoadingWindowController::ReportState(nlohmann::json& state) const {
    const LoadingWindowView* view = Target();
    // With no view the key is still written, as null, which sets it apart from a bar standing at
    // 0.
    state["loadingBar"] = view ? nlohmann::json(view->BarValue()) : nlohmann::json(nullptr);
}

}  // namespace Game
