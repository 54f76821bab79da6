/*
 * Connects the settings window to the stored settings and the game's services. Subscribe reads the
 * settings record, account type and player id into a model, gives that to the view and ties the
 * view's events to the click handlers. Music and sound changes go through the audio manager,
 * vibration is written to the record directly, and the model is updated afterwards so the view can
 * follow. Signing out and both logins end in the same restart from the start scene. While the
 * window is shown, the controller also adds its state to the reporters' JSON.
 */
#include "ui/screens/settings/SettingsWindowController.h"

#include "ads/IAdsManager.h"
#include "backend/records/PlayerProfile.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scenes/SceneManager.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "services/small/RateUs.h"
#include "services/small/SupportManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/AuthType.h"
#include "storage/records/StorageKeys.h"

namespace Game {

// Resolving may leave a pointer null, so each handler tests the services it uses and skips just
// that step when one is absent.
void SettingsWindowController::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _storageDataManager = container.TryResolve<MetaEngine::StorageData::StorageDataManager>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _supportManager = container.TryResolve<SupportManager>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _adsManager = container.TryResolve<IAdsManager>();
    _rateUs = container.TryResolve<RateUs>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

// The model is filled before the view gets it, so the view starts with the stored values. Handlers
// are tied last, when the model and record they use exist.
void SettingsWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    if (_audioManager) _audioManager->PlaySound(AudioId::OpenPopup);
    _settingsData = _storageDataManager
                        ? _storageDataManager->Get<std::shared_ptr<SettingsData>>(StorageKeys::kSettings, nullptr)
                        : nullptr;
    if (!_settingsData) {
        // The audio manager makes the record at start; without one the window shows it off and keeps its own.
        Engine::Log::Warning("[SettingsWindow] no \"settings\" record is stored");
        _settingsData = std::make_shared<SettingsData>();
    }

    _model = std::make_shared<SettingsWindowModel>();
    // With no storage or no stored key the player counts as a guest; any other type counts as
    // logged in.
    const AuthType authType = _storageDataManager
                                  ? _storageDataManager->Get<AuthType>(StorageKeys::kAuthType, AuthType::Guest)
                                  : AuthType::Guest;
    _model->IsLoggedIn = authType != AuthType::Guest;
    _model->Music.SetValue(_settingsData->MusicOn);
    _model->Sounds.SetValue(_settingsData->SoundsOn);
    _model->Vibration.SetValue(_settingsData->VibrationOn);
    if (auto profile = _dataHolderManager ? _dataHolderManager->GetData<PlayerProfile>() : nullptr)
        _model->UserId = profile->UserAccountInfo.PlayerId;

    SettingsWindowView* view = Target();
    if (!view) return;
    view->SetModel(_model);
    // The handlers capture this, so the subscriptions must not outlive the controller;
    // _disposables holds them for that reason.
    _disposables.Add(view->EventOnClose.Subscribe([this] { CloseClick(); }));
    _disposables.Add(view->EventDaily.Subscribe([this] { DailyClick(); }));
    _disposables.Add(view->EventLikeUs.Subscribe([this] { LikeUsClick(); }));
    _disposables.Add(view->EventMusic.Subscribe([this] { MusicClick(); }));
    _disposables.Add(view->EventSounds.Subscribe([this] { SoundsClick(); }));
    _disposables.Add(view->EventVibration.Subscribe([this] { VibrationClick(); }));
    _disposables.Add(view->EventSupport.Subscribe([this] { SupportClick(); }));
    _disposables.Add(view->EventSignOut.Subscribe([this] { SignOutClick(); }));
    _disposables.Add(view->EventAppleLogin.Subscribe([this] { AppleLoginClick(); }));
    _disposables.Add(view->EventFacebookLogin.Subscribe([this] { FacebookLoginClick(); }));
}

void SettingsWindowController::UnSubscribe() {
    // HideStart removes the reporter too; doing it here covers a teardown without a hide. It comes
    // before the model is dropped, so no report is asked of a controller that is half taken down.
    if (_reporters) _reporters->Remove(this);
    WindowModuleController::UnSubscribe();
    _model.reset();
    _settingsData.reset();
}

// Reports are given from the start of showing to the start of hiding, not for the whole life of
// the subscription.
void SettingsWindowController::ShowStart() {
    if (_reporters) _reporters->Add(this);
}

void SettingsWindowController::HideStart() {
    if (_reporters) _reporters->Remove(this);
}

void SettingsWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

void SettingsWindowController::CloseClick() {
    PlayClick();
    if (_windowManager) _windowManager->CloseWindowById(Id);
}

void SettingsWindowController::DailyClick() {
    PlayClick();
    if (_windowManager) _windowManager->OpenWindow(WindowId::DailyRewardWindow);
}

void SettingsWindowController::LikeUsClick() {
    PlayClick();
    if (_rateUs) _rateUs->ShowRateUs();
}

void SettingsWindowController::MusicClick() {
    PlayClick();
    if (!_audioManager || !_model) return;
    _audioManager->SetMusicOn(!_audioManager->MusicOn());
    // The value is read back from the manager instead of assumed, so the switch shows the state
    // the manager really holds.
    _model->Music.SetValue(_audioManager->MusicOn());
}

void SettingsWindowController::SoundsClick() {
    PlayClick();
    if (!_audioManager || !_model) return;
    _audioManager->SetSoundsOn(!_audioManager->SoundsOn());
    _model->Sounds.SetValue(_audioManager->SoundsOn());
}

void SettingsWindowController::VibrationClick() {
    // Vibration has no manager behind it: the flag is flipped in the record, stored, and then
    // shown. Without storage the change lasts only as long as this record.
    if (!_settingsData || !_model) return;
    _settingsData->VibrationOn = !_settingsData->VibrationOn;
    if (_storageDataManager) _storageDataManager->Set(StorageKeys::kSettings, _settingsData);
    _model->Vibration.SetValue(_settingsData->VibrationOn);
}

void SettingsWindowController::SupportClick() {
    PlayClick();
    // The player id goes along with the request, or an empty string when there is no model.
    if (_supportManager) _supportManager->SendMessageToSupport(_model ? _model->UserId : std::string());
}

void SettingsWindowController::SignOutClick() {
    PlayClick();
    if (_adsManager) _adsManager->HideBanner();
    // With the key gone, the next read of the account type falls back to Guest. This has to happen
    // before Restart, so that the start scene no longer finds the old type.
    if (_storageDataManager) _storageDataManager->Delete(StorageKeys::kAuthType);
    Restart();
}

void SettingsWindowController::AppleLoginClick() {
    // No login takes place here. The saved Apple token is dropped and the sign-out path restarts
    // the game, so the old token cannot be picked up again.
    if (_storageDataManager && _storageDataManager->Has(StorageKeys::kAppleUserToken))
        _storageDataManager->Delete(StorageKeys::kAppleUserToken);
    SignOutClick();
}

void SettingsWindowController::FacebookLoginClick() {
    // Same path as the Apple login, but only the Facebook token is dropped; a stored Apple token
    // stays.
    if (_storageDataManager && _storageDataManager->Has(StorageKeys::kFacebookUserToken))
        _storageDataManager->Delete(StorageKeys::kFacebookUserToken);
    SignOutClick();
}

void SettingsWindowController::Restart() {
    Engine::Log::Info("[SettingsWindow] restarting from the start scene");
    // At the end of this frame: every object of the game scene goes, the container disposes its services.
    Engine::SceneManager::LoadScene(kStartScene);
}

void SettingsWindowController::ReportState(nlohmann::json& state) const {
    // The defaults keep these keys present even without a model or view, so a reader needs no
    // presence checks for them. A null userId means there was no model, while an empty one means
    // the model had no id.
    nlohmann::json report = {{"userId", nullptr}, {"music", false}, {"sounds", false}, {"vibration", false},
                             {"signOut", false}, {"facebookLogin", false}, {"appleLogin", false}, {"credits", false}};
    if (_model) {
        report["userId"] = _model->UserId;
        report["music"] = _model->Music.Value();
        report["sounds"] = _model->Sounds.Value();
        report["vibration"] = _model->Vibration.Value();
    }
    if (const SettingsWindowView* view = Target()) {
        const auto& parts = view->GetParts();
        report["signOut"] = view->Shown(parts.SignOutButton);
        report["facebookLogin"] = view->Shown(parts.FacebookLoginButton);
        report["appleLogin"] = view->Shown(parts.AppleLoginButton);
        report["credits"] = view->CreditsOpen();
        // This key has no default above: it appears only when there is a view.
        report["creditsLines"] = view->CreditsLines().size();
    }
    // The finished report replaces whatever stood under this key, so repeated calls do not pile
    // up.
    state["settingsWindow"] = std::move(report);
}

}  // namespace Game
