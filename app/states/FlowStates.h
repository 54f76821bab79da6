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
namespace MetaEngine::Audio {
template <class T>
class IAudioManager;
}
namespace Platform {
class IWallClock;
}

namespace Game {
enum class AudioId : int;
class IAdsManager;
class NotificationsManager;
class RateUs;
class VersionCheck;
namespace Managers {
class AuthenticationManager;
class CrossPromoManager;
class ServerRequestManager;
}  // namespace Managers
}  // namespace Game

namespace Game::States {
class StateMachineManager;

using GameState_ = State<StateMachineManager>;
using WindowManagerApi = MetaEngine::IWindowManager<WindowId>;

// The four states of one launch: authentication -> loading -> lobby <-> game.
// Each takes its services from the container every time it is entered (a
// service that is not bound is left out of what the state does); the state
// objects live as long as the game scene, so the lobby's counters run across
// all lobby visits of a launch. Main thread only.

// Schedules the two reminders afresh (3 and 5 days from now) and opens the
// authentication window: with its buttons on a first launch, else without
// them and with the stored login started kStoredLoginDelay later (Guest,
// Facebook or Apple; any other stored way starts none).
class AuthState final : public GameState_ {
public:
    static constexpr double kStoredLoginDelay = 0.5;  // seconds
    static constexpr const char* kReminderTitleA = "How about playing?";
    static constexpr const char* kReminderBodyA = "Leave all your worries behind and relax a little.";
    static constexpr const char* kReminderTitleB = "We missed you.";
    static constexpr const char* kReminderBodyB = "You haven't played in a long time. Maybe now is the time?";
    static constexpr int kReminderDaysA = 3;
    static constexpr int kReminderDaysB = 5;

    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "AuthState"; }

private:
    void ScheduleReminders();

    std::shared_ptr<Managers::AuthenticationManager> _authenticationManager;
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<NotificationsManager> _notificationsManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<Platform::IWallClock> _wallClock;
    // The pending delayed login.
    Engine::DisposablePtr _disposable;
};

// Opens the loading window and starts the start-up requests; on leaving,
// frees the banner strip and starts the music.
class LoadingState final : public GameState_ {
public:
    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "LoadingState"; }

private:
    std::shared_ptr<Managers::ServerRequestManager> _serverRequestManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
};

// Opens the lobby, then, unless the installed version is outdated (the
// update prompt then stays and nothing else of the visit happens), runs the
// visit's offers on their counted rhythm: an interstitial every second visit
// and the banner once (both only without RemovedAds), the daily reward once,
// the rate-us prompt every fourth visit while "like_us_was_showed" is
// absent, one promotion used up every third visit (shown when enabled).
class LobbyState final : public GameState_ {
public:
    static constexpr int kAdsEvery = 2;
    static constexpr int kLikeUsEvery = 4;
    static constexpr int kCrossPromoEvery = 3;

    void Inject(Platform::Container& container) override;
    void EnterState(StateMachineManager& owner) override;
    void ExitState(StateMachineManager& owner) override;
    void UpdateState(StateMachineManager& owner) override;
    const char* Name() const override { return "LobbyState"; }

    int AdsCount() const { return _adsCount; }
    int LikeUsCount() const { return _likeUsCount; }
    int CrossPromoCount() const { return _crossPromoCount; }
    bool DailyIsShowed() const { return _dailyIsShowed; }
    bool BannerIsShowed() const { return _bannerIsShowed; }

private:
    std::shared_ptr<WindowManagerApi> _windowManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<Managers::CrossPromoManager> _crossPromoManager;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<VersionCheck> _versionCheck;
    std::shared_ptr<RateUs> _rateUs;
    int _adsCount = 0;
    int _likeUsCount = 0;
    int _crossPromoCount = 0;
    bool _dailyIsShowed = false;
    bool _bannerIsShowed = false;
};

// Shows an interstitial (unless ads are removed) and opens the game window
// with the game data the lobby stored.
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
    std::shared_ptr<IAdsManager> _adsManager;
};

}  // namespace Game::States
