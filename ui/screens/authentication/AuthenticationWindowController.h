#pragma once

#include <memory>
#include <utility>
#include <string>

#include "platform/di/Container.h"
#include "platform/engine/scene/Math.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/authentication/AuthenticationWindowData.h"
#include "ui/screens/authentication/AuthenticationWindowView.h"

namespace Game::Managers {
class AuthenticationManager;
}

namespace Game {

// The login window's logic. A button plays the click, covers the screen with
// the waiting panel and starts its login; success closes the panel (also one
// still on its way when the answer came; the game
// flow moves on by its own subscription), failure closes it and shows the
// message in red, the buttons staying for another try. Opened without data
// it offers the buttons, so the player is never left without a way in; a
// stored login that the authentication service forgot (rejected at launch)
// brings the buttons in too.
//
// While shown, the drive mode's state carries "authWindow": {"buttons"}.
// Main thread only.
class AuthenticationWindowController final
    : public MetaEngine::WindowModuleController<AuthenticationWindowView, AuthenticationWindowData, WindowId>,
      public MetaEngine::IStateReporter {
public:
    static constexpr Engine::Color kErrorColor{1, 0, 0, 1};
    static constexpr int kLateCloseFrames = 120;

    AuthenticationWindowController() : WindowModuleController(WindowId::AuthenticationWindow) {}
    ~AuthenticationWindowController() override;

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;
    void ReportState(nlohmann::json& state) const override;

    void OnAppleClick();
    void OnFacebookClick();
    void OnGuestClick();
    void ShowPendingPanel();
    void HidePendingPanel();
    void HidePendingPanelWithError(const std::string& error);

    const std::shared_ptr<AuthenticationWindowModel>& GetModel() const { return _model; }

private:
    void StopReporting();

    std::shared_ptr<Managers::AuthenticationManager> _authenticationManager;
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::shared_ptr<AuthenticationWindowModel> _model;
    // The waiting panel this window asked for and has not closed yet; a close
    // that came before the panel arrived waits for it a few frames.
    bool _pendingOpened = false;
    std::unique_ptr<Engine::CompositeDisposable> _lateClose;
    bool _reporting = false;
};

}  // namespace Game
