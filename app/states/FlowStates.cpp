/*
 * Drives the player through the app as four states: login, loading, lobby and game, after which
 * lobby and game alternate. Each state fetches its services in Inject, does its work in EnterState
 * and clears up or hands over in ExitState. UpdateState is the step forward: it asks the owner's
 * mapper for the next state and gives it to the state machine. The states do not call each other;
 * what they share passes through the injected services, such as the player profile in the data
 * holder.
 */
#include "app/states/FlowStates.h"

#include "ads/IAdsManager.h"
#include "app/AppConstants.h"
#include "app/states/StateMachineManager.h"
#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/CrossPromoManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/GeneralGameSettings.h"
#include "backend/records/PlayerProfile.h"
#include "core/controller/GameData.h"
#include "platform/device/IWallClock.h"
#include "platform/device/LocalDateTime.h"
#include "platform/engine/core/Log.h"
#include "platform/rx/Observable.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "services/notifications/NotificationsManager.h"
#include "services/small/RateUs.h"
#include "services/small/VersionCheck.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/AuthType.h"
#include "storage/records/StorageKeys.h"
#include "ui/screens/authentication/AuthenticationWindowData.h"
#include "ui/screens/game/GameWindowData.h"
#include "ui/screens/panels/CrossPromoPanelData.h"

namespace Game::States {
namespace {

void Advance(StateMachineManager& owner, StateType next) {
    // Does nothing while the owner has no state machine, so a request made that early is dropped
    // rather than kept for later.
    if (auto* machine = owner.StateMachine()) machine->ChangeState(owner.GetStateMapper().GetState(next));
}

}  // namespace

// --- AuthState ---

void AuthState::Inject(Platform::Container& container) {
    // These pointers may be null, and the steps below test for it. Without storage, for instance,
    // EnterState treats the player as being on a first launch.
    _authenticationManager = container.TryResolve<Managers::AuthenticationManager>();
    _windowManager = container.TryResolve<WindowManagerApi>();
    _storageDataManager = container.TryResolve<MetaEngine::StorageData::StorageDataManager>();
    _notificationsManager = container.TryResolve<NotificationsManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _wallClock = container.TryResolve<Platform::IWallClock>();
}

void AuthState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter AuthState");
    // Runs before the first-launch check, so new and returning players both get reminders.
    ScheduleReminders();
    if (!_storageDataManager || !_storageDataManager->Has(StorageKeys::kAuthType)) {
        // First launch: the window offers its login buttons and nothing starts by itself.
        if (_windowManager)
            _windowManager->OpenWindow(WindowId::AuthenticationWindow, std::make_shared<AuthenticationWindowData>(true));
        return;
    }
    // Returning player: no buttons; the stored way logs in a moment after the window opened.
    if (_windowManager)
        _windowManager->OpenWindow(WindowId::AuthenticationWindow, std::make_shared<AuthenticationWindowData>(false));
    const auto type = _storageDataManager->Get<AuthType>(StorageKeys::kAuthType, AuthType::Guest);
    // Entering again while a login is still waiting drops the old timer, so two logins cannot
    // start from it.
    if (_disposable) _disposable->Dispose();
    // The timer holds the manager weakly: a pending login neither keeps it alive nor touches it
    // after it is gone. The login type is copied in, so a later change in storage does not affect
    // this timer.
    std::weak_ptr<Managers::AuthenticationManager> weak = _authenticationManager;
    _disposable = Platform::Observable::Timer(kStoredLoginDelay, [weak, type] {
        auto auth = weak.lock();
        if (!auth) return;
        switch (type) {
            case AuthType::Guest:
                auth->GuestAuthenticate();
                break;
            case AuthType::Facebook:
                auth->FacebookAuthenticate();
                break;
            case AuthType::Apple:
                auth->AppleAuthenticate();
                break;
            default:
                break;
        }
    });
}

void AuthState::ScheduleReminders() {
    if (!_notificationsManager) return;
    if (!_notificationsManager->IsInitialized()) _notificationsManager->Init(_contentRoot.get());
    // Clearing first means each entry replaces the earlier reminders and counts afresh from now.
    // With a delay of 3 days, entering on the 10th plans the 13th; entering again on the 12th
    // moves it to the 15th.
    _notificationsManager->CancelAllNotifications();
    const Platform::LocalDateTime now = Platform::LocalNow(_wallClock.get());
    // Both reminders count from the same captured time, so the interval between them is exactly
    // the difference of their day counts.
    auto make = [this, now](const char* title, const char* body, int days) {
        auto notification = _notificationsManager->CreateNotification();
        if (!notification) return notification;
        notification->SetTitle(title);
        notification->SetBody(body);
        notification->SetDeliveryTime(now.AddDays(days));
        return notification;
    };
    auto first = make(kReminderTitleA, kReminderBodyA, kReminderDaysA);
    auto second = make(kReminderTitleB, kReminderBodyB, kReminderDaysB);
    _notificationsManager->ScheduleNotification(first);
    _notificationsManager->ScheduleNotification(second);
}

void AuthState::ExitState(StateMachineManager&) {
    if (_disposable) {
        // Leaving the state cancels a stored login that has not fired yet, so it cannot start
        // during a later state.
        _disposable->Dispose();
        _disposable.reset();
    }
}

void AuthState::UpdateState(StateMachineManager& owner) {
    // There is no condition here: each call moves on. It must therefore be called only once login
    // is finished, not on every frame.
    Advance(owner, StateType::LoadingState);
}

// --- LoadingState ---

void LoadingState::Inject(Platform::Container& container) {
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _windowManager = container.TryResolve<WindowManagerApi>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
}

void LoadingState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter LoadingState");
    if (_windowManager) _windowManager->OpenWindow(WindowId::LoadingWindow);
    // Requested after the window is opened, so the loading screen is already asked for when the
    // data requests are scheduled.
    if (_serverRequestManager) _serverRequestManager->ScheduleGettingData();
}

void LoadingState::ExitState(StateMachineManager&) {
    // Starts the lobby without banner space; LobbyState passes true when it shows the banner.
    if (_contentRoot) _contentRoot->UpdateSafeArea(false);
    if (_audioManager) _audioManager->PlayMusic(AudioId::MainMusic, true);
}

void LoadingState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::LobbyState);
}

// --- LobbyState ---

void LobbyState::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<WindowManagerApi>();
    _adsManager = container.TryResolve<IAdsManager>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _crossPromoManager = container.TryResolve<Managers::CrossPromoManager>();
    _storageDataManager = container.TryResolve<MetaEngine::StorageData::StorageDataManager>();
    _versionCheck = container.TryResolve<VersionCheck>();
    _rateUs = container.TryResolve<RateUs>();
}

void LobbyState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter LobbyState");
    if (_windowManager) _windowManager->OpenWindow(WindowId::LobbyWindow);

    std::shared_ptr<PlayerProfile> profile =
        _dataHolderManager ? _dataHolderManager->GetData<PlayerProfile>() : nullptr;
    // A missing profile counts as not having removed ads, so ads are still shown then.
    const bool removedAds = profile && profile->RemovedAds;

    // An outdated app shows only its update prompt; the visit counts for nothing.
    if (_versionCheck) {
        auto settings = _dataHolderManager ? _dataHolderManager->GetData<GeneralGameSettings>() : nullptr;
        // Returning here leaves the ad, rating and cross-promo counters untouched, and the banner
        // and daily reward flags too, so those steps wait for a visit that passes the check.
        if (_versionCheck->CheckVersion(settings ? settings->AvailableVersion : std::string())) return;
    }

    // The counter restarts when it reaches the limit: with kAdsEvery at 3, visits 3, 6 and 9 ask
    // for an ad. It also restarts for players without ads. The counts live in this object, so they
    // add up only if the mapper returns the same LobbyState each time.
    if (++_adsCount == kAdsEvery) {
        _adsCount = 0;
        if (!removedAds && _adsManager) _adsManager->ShowInterstitial();
    }

    if (!removedAds && !_bannerIsShowed) {
        // The flag is set even when there is no ads manager, so the banner and the safe area
        // change are tried once per state object.
        _bannerIsShowed = true;
        if (_adsManager) _adsManager->ShowBanner();
        if (_contentRoot) _contentRoot->UpdateSafeArea(true);
    }

    if (profile && profile->HaveDailyReward && !_dailyIsShowed) {
        // Shown at most once per state object, even if the profile still reports a reward on later
        // visits.
        _dailyIsShowed = true;
        if (_windowManager) _windowManager->OpenWindow(WindowId::DailyRewardWindow);
    }

    ++_likeUsCount;
    const bool likedAlready = _storageDataManager && _storageDataManager->Has(AppConstants::kLikeUsWasShowed);
    // The stored key switches the rating prompt off for good, whatever the count says.
    if (!likedAlready && _likeUsCount == kLikeUsEvery) {
        _likeUsCount = 0;
        if (_rateUs) _rateUs->ShowRateUs();
    }

    if (++_crossPromoCount == kCrossPromoEvery) {
        // Reset before the promo is looked up, so a missing or disabled promo uses up its turn and
        // the next try comes a full round later.
        _crossPromoCount = 0;
        std::shared_ptr<CrossPromo> promo = _crossPromoManager ? _crossPromoManager->GetCrossPromos() : nullptr;
        if (promo && promo->Enabled && _windowManager) {
            _windowManager->OpenPanel(WindowId::CrossPromoPanel,
                                      std::make_shared<CrossPromoPanelData>(promo->StoreLinkAndroid, promo->StoreLinkIos,
                                                                            promo->BannerName, promo->DescriptionText));
        }
    }
}

void LobbyState::ExitState(StateMachineManager&) {}

void LobbyState::UpdateState(StateMachineManager& owner) {
    Advance(owner, StateType::GameState);
}

// --- GameState ---

void GameState::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<WindowManagerApi>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _adsManager = container.TryResolve<IAdsManager>();
}

void GameState::EnterState(StateMachineManager&) {
    Engine::Log::Info("Enter GameState");
    std::shared_ptr<PlayerProfile> profile =
        _dataHolderManager ? _dataHolderManager->GetData<PlayerProfile>() : nullptr;
    // Unlike in the lobby, no counter applies: every entry asks for an interstitial unless the
    // profile says ads are removed.
    if (!(profile && profile->RemovedAds) && _adsManager) _adsManager->ShowInterstitial();
    // The picture to play is read from the data holder at this moment, so GameData has to be in
    // place before this state is entered.
    auto gameData = _dataHolderManager ? _dataHolderManager->GetData<PixelArtCore::GameData>() : nullptr;
    if (_windowManager) _windowManager->OpenWindow(WindowId::GameWindow, std::make_shared<GameWindowData>(gameData));
}

void GameState::ExitState(StateMachineManager&) {}

void GameState::UpdateState(StateMachineManager& owner) {
    // Going back enters LobbyState anew, so each return from a game counts as another lobby visit
    // for its counters.
    Advance(owner, StateType::LobbyState);
}

}  // namespace Game::States
