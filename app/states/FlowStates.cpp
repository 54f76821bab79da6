#include "app/states/FlowStates.h"

#include "app/states/StateMachineManager.h"
#include "platform/engine/core/Log.h"
#include "platform/rx/Observable.h"
#include "services/audio/AudioManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/AuthType.h"
#include "storage/records/StorageKeys.h"

namespace Game::States {
namespace {

void Advance(StateMachineManager& owner, StateType next) {
    if (auto* machine = owner.StateMachine()) machine->ChangeState(owner.GetStateMapper().GetState(next));
}

}  // namespace

// --- AuthState ---

void AuthState::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<WindowManagerApi>();
    _storageDataManager = container.TryResolve<MetaEngine::StorageData::StorageDataManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
}

void AuthState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter AuthState");
    // Reminder notifications: set up here once the notifications service is bound
    // (initialise with the content root, cancel all, schedule the two reminders).
    if (!_storageDataManager || !_storageDataManager->Has(StorageKeys::kAuthType)) {
        // First launch: the window shows its login buttons (AuthenticationWindowData.ShowButtons = true).
        if (_windowManager) _windowManager->OpenWindow(WindowId::AuthenticationWindow);
        return;
    }
    // Returning player: no buttons, the stored login starts after 500 ms.
    if (_windowManager) _windowManager->OpenWindow(WindowId::AuthenticationWindow);
    const auto type = _storageDataManager->Get<AuthType>(StorageKeys::kAuthType, AuthType::Guest);
    if (_disposable) _disposable->Dispose();
    _disposable = Platform::Observable::Timer(0.5, [type] {
        // Guest, Facebook and Apple start their login on the authentication service once it
        // is bound; any other stored type starts none.
        switch (type) {
            case AuthType::Guest:
            case AuthType::Facebook:
            case AuthType::Apple:
                Engine::Log::Info("AuthState: stored login " + std::to_string(static_cast<int>(type)) +
                                  " waits for the authentication service");
                break;
            default:
                break;
        }
    });
}

void AuthState::ExitState(StateMachineManager&) {
    if (_disposable) {
        _disposable->Dispose();
        _disposable.reset();
    }
}

void AuthState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::LoadingState);
}

// --- LoadingState ---

void LoadingState::Inject(Platform::Container& container) {
    _contentRoot = container.TryResolve<IContentRoot>();
    _windowManager = container.TryResolve<WindowManagerApi>();
    _audioManager = container.TryResolve<Managers::AudioManager>();
}

void LoadingState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter LoadingState");
    if (_windowManager) _windowManager->OpenWindow(WindowId::LoadingWindow);
    // The request service's ScheduleGettingData() goes here once it is bound.
}

void LoadingState::ExitState(StateMachineManager&) {
    if (_contentRoot) _contentRoot->UpdateSafeArea(false);
    if (_audioManager) _audioManager->PlayMusic(AudioId::MainMusic, true);
}

void LoadingState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::LobbyState);
}

// --- LobbyState ---

void LobbyState::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<WindowManagerApi>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
}

void LobbyState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter LobbyState");
    if (_windowManager) _windowManager->OpenWindow(WindowId::LobbyWindow);
    // With the profile, version check, ads, daily reward, rate-us and cross-promotion
    // services bound, the counted offers run here in their order: version gate,
    // interstitial every second visit, banner once, daily reward once, rate-us every
    // fourth visit, one promotion every third visit.
}

void LobbyState::ExitState(StateMachineManager&) {}

void LobbyState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::GameState);
}

// --- GameState ---

void GameState::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<WindowManagerApi>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
}

void GameState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter GameState");
    // The interstitial (unless ads are removed) and the game window with its GameWindowData
    // from the data holder go here once the ads service and the game window exist.
    if (_windowManager) _windowManager->OpenWindow(WindowId::GameWindow);
}

void GameState::ExitState(StateMachineManager&) {}

void GameState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::LobbyState);
}

}  // namespace Game::States
