#pragma once

#include <memory>

#include "platform/engine/core/Disposable.h"
#include "services/flow/State.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/WindowId.h"

namespace MetaEngine::StorageData {
class StorageDataManager;
}
namespace MetaEngine::DataHolder {
class DataHolderManager;
}

namespace Game::Managers {
class AudioManager;
}

namespace Game::States {
class StateMachineManager;

using GameState_ = State<StateMachineManager>;
using WindowManagerApi = MetaEngine::IWindowManager<WindowId>;

// The four states of one launch: authentication -> loading -> lobby <-> game.
// Each takes its services from the container every time it is entered; a
// service that is not bound yet is left out of what the state does.

class AuthState final : public GameState_ {
public:
    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "AuthState"; }

private:
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    // The pending delayed login.
    Engine::DisposablePtr _disposable;
};

class LoadingState final : public GameState_ {
public:
    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "LoadingState"; }

private:
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<Managers::AudioManager> _audioManager;
};

class LobbyState final : public GameState_ {
public:
    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "LobbyState"; }

    int AdsCount() const { return _adsCount; }
    int LikeUsCount() const { return _likeUsCount; }
    int CrossPromoCount() const { return _crossPromoCount; }

private:
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    int _adsCount = 0;
    int _likeUsCount = 0;
    int _crossPromoCount = 0;
    bool _dailyIsShowed = false;
    bool _bannerIsShowed = false;
};

class GameState final : public GameState_ {
public:
    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "GameState"; }

private:
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
};

}  // namespace Game::States
