/*
 * Runs the login window between its view, the authentication manager and the window manager.
 * Subscribe builds the model from the window's data, hands it to the view and listens to both the
 * buttons and the login results. A click opens the waiting panel and starts a login; the manager's
 * complete or fail event later closes that panel, through a short per-frame watch if the panel is
 * not registered yet. ShowStart and HideStart bracket the state reporting, and UnSubscribe and the
 * destructor end it too.
 */
#include "ui/screens/authentication/AuthenticationWindowController.h"

#include <utility>

#include "backend/managers/AuthenticationManager.h"
#include "platform/rx/Observable.h"
#include "ui/framework/NotificationPanelData.h"

namespace Game {

AuthenticationWindowController::~AuthenticationWindowController() { StopReporting(); }

// A service that cannot be resolved stays null, and each use below checks for that. Without a
// window manager, for example, a click still starts the login but opens no panel.
void AuthenticationWindowController::Inject(Platform::Container& container) {
    _authenticationManager = container.TryResolve<Managers::AuthenticationManager>();
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void AuthenticationWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    _model = std::make_shared<AuthenticationWindowModel>();
    const auto& data = Data();
    _model->ShowButtons = data ? data->ShowButtons : true;
    AuthenticationWindowView* view = Target();
    if (view) {
        // The flag has to be in the model before this call, because the view's OnModelSet reads it
        // to pick its look.
        view->SetModel(_model);
        _disposables.Add(view->EventAppleClick.Subscribe([this] { OnAppleClick(); }));
        _disposables.Add(view->EventFacebookClick.Subscribe([this] { OnFacebookClick(); }));
        _disposables.Add(view->EventGuestClick.Subscribe([this] { OnGuestClick(); }));
    }
    if (_authenticationManager) {
        _disposables.Add(_authenticationManager->EventAuthenticateComplete.Subscribe([this] { HidePendingPanel(); }));
        _disposables.Add(_authenticationManager->EventAuthenticateFail.Subscribe(
            [this](const std::string& error) { HidePendingPanelWithError(error); }));
        _disposables.Add(_authenticationManager->EventStoredLoginForgotten.Subscribe([this] {
            if (_model) _model->ShowButtons = true;
            if (AuthenticationWindowView* shown = Target()) shown->RevealButtons();
        }));
    }
}

// The late-close watch captures this controller, so it is dropped here together with the pending
// flag; a window subscribed again starts with neither.
void AuthenticationWindowController::UnSubscribe() {
    StopReporting();
    _lateClose.reset();
    _pendingOpened = false;
    WindowModuleController::UnSubscribe();
    _model.reset();
}

void AuthenticationWindowController::ShowStart() {
    WindowModuleController::ShowStart();
    // The flag keeps one registration even if ShowStart runs twice. The reporters get a plain
    // pointer to this object, which is why the destructor also calls StopReporting.
    if (_reporters && !_reporting) {
        _reporters->Add(this);
        _reporting = true;
    }
}

void AuthenticationWindowController::HideStart() {
    WindowModuleController::HideStart();
    StopReporting();
}

void AuthenticationWindowController::StopReporting() {
    if (_reporters && _reporting) _reporters->Remove(this);
    _reporting = false;
}

void AuthenticationWindowController::ReportState(nlohmann::json& state) const {
    // With no view attached the state reports false instead of leaving the key out.
    const AuthenticationWindowView* view = Target();
    state["authWindow"] = {{"buttons", view && view->ButtonsShown()}};
}

void AuthenticationWindowController::OnAppleClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
    // The panel is requested before the login starts, here and in the other two handlers. A login
    // that answers at once then finds _pendingOpened set; the other way round, the panel would
    // open after its close had already run.
    ShowPendingPanel();
    if (_authenticationManager) _authenticationManager->AppleAuthenticate();
}

void AuthenticationWindowController::OnFacebookClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
    ShowPendingPanel();
    if (_authenticationManager) _authenticationManager->FacebookAuthenticate();
}

void AuthenticationWindowController::OnGuestClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
    ShowPendingPanel();
    if (_authenticationManager) _authenticationManager->GuestAuthenticate();
}

void AuthenticationWindowController::ShowPendingPanel() {
    // A watch left from an earlier login would close the panel that is about to open, so it goes
    // first.
    _lateClose.reset();
    _pendingOpened = true;
    if (_windowManager) _windowManager->OpenPanel(WindowId::PendingPanel, nullptr);
}

void AuthenticationWindowController::HidePendingPanel() {
    if (!_windowManager) return;
    // Reads and clears the flag in one step. A registered panel is closed whatever the flag says;
    // the flag only decides whether an unregistered one is worth waiting for, so a login this
    // window did not start sets up no watch.
    const bool opened = std::exchange(_pendingOpened, false);
    if (_windowManager->IsScreenRegistered(WindowId::PendingPanel)) {
        _windowManager->ClosePanelById(WindowId::PendingPanel);
        return;
    }
    if (!opened) return;
    // The login answered before the panel's template arrived: close it as
    // soon as it is there, or it would cover the screen for good.
    std::weak_ptr<MetaEngine::IWindowManager<WindowId>> windows = _windowManager;
    // Shared, because the lambda's captures are const and the count must survive from frame to
    // frame.
    auto frames = std::make_shared<int>(0);
    _lateClose = std::make_unique<Engine::CompositeDisposable>();
    _lateClose->Add(Platform::Observable::EveryUpdate([this, windows, frames] {
        auto manager = windows.lock();
        // The count rises before the test: updates 1 to 120 look for the panel, and the 121st
        // gives up. The weak pointer keeps the watch from holding the window manager alive.
        if (!manager || ++*frames > kLateCloseFrames) {
            _lateClose->Clear();
            return;
        }
        if (!manager->IsScreenRegistered(WindowId::PendingPanel)) return;
        manager->ClosePanelById(WindowId::PendingPanel);
        _lateClose->Clear();
    }));
}

// A late-close watch may still be running when the message opens. It only closes PendingPanel, so
// the notification stays.
void AuthenticationWindowController::HidePendingPanelWithError(const std::string& error) {
    HidePendingPanel();
    if (_windowManager)
        _windowManager->OpenPanel(WindowId::NotificationPanel, std::make_shared<NotificationPanelData>(error, kErrorColor));
}

}  // namespace Game
