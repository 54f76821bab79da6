/*
 * Turns calls from the game and callbacks from the ads client into changes of one set of fields.
 * Init stores the unit ids and starts the client; once the client answers, the app-open ad and the
 * rewarded video begin to load. Event handlers do their work through OnMainThread, so the fields
 * need no lock. Interstitial, rewarded and app-open subscriptions sit in separate holders, so one
 * ad can be replaced without touching the others. After Dispose or destruction, actions still
 * waiting in the dispatcher do nothing.
 */
#include "ads/AdsManager.h"

#include <utility>

#include "platform/di/Container.h"
#include "platform/engine/core/Log.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "ui/framework/IContentRoot.h"

namespace Game {

using Platform::Ads::AdFormat;

AdsManager::AdsManager(std::shared_ptr<Platform::Ads::IAdsClient> client, MetaEngine::StateReporters* reporters)
    : _client(std::move(client)), _reporters(reporters) {
    if (_reporters) _reporters->Add(this);
}

AdsManager::AdsManager(Platform::Container& container)
    : AdsManager(container.Resolve<Platform::Ads::IAdsClient>(),
                 container.TryResolve<MetaEngine::StateReporters>().get()) {
    // The delegated constructor keeps only a raw pointer; this member shares ownership, and it is
    // still held when the destructor body calls Remove.
    _reportersOwner = container.TryResolve<MetaEngine::StateReporters>();
}

AdsManager::~AdsManager() {
    *_alive = false;
    if (_reporters) _reporters->Remove(this);
}

// The weak pointer covers a destroyed service, and the flag it points to covers one that is
// disposed but still exists. Both are checked when the action is about to run, not when it is
// posted.
void AdsManager::OnMainThread(std::function<void()> action) {
    std::weak_ptr<bool> alive = _alive;
    Engine::MainThreadDispatcher::Post([alive, action = std::move(action)] {
        if (auto a = alive.lock(); a && *a) action();
    });
}

Platform::Ads::AdRequest AdsManager::NewRequest() const { return {{kTargetingKeyword}}; }

void AdsManager::Init(IContentRoot* contentRoot, bool isTest, const std::vector<std::string>& ids) {
    _contentRoot = contentRoot;
    // A short list switches off the formats it doesn't reach: with two ids, the rewarded and
    // app-open ids become empty and their loads return early.
    auto id = [&ids](std::size_t i) { return i < ids.size() ? ids[i] : std::string(); };
    _bannerId = id(0);
    _interstitialId = id(1);
    _rewardedId = id(2);
    _appOpenAdId = id(3);
    _initialized = true;

    _client->SetAppPauseOnFullScreenAd(true);
    Platform::Ads::RequestConfiguration configuration;
    if (isTest) configuration.TestDeviceIds = {"SIMULATOR", _client->TestDeviceId()};
    _client->SetRequestConfiguration(configuration);
    // The first loads wait for this callback, because the client has to be initialized before they
    // are requested.
    _client->Initialize([this] {
        OnMainThread([this] {
            _networkReady = true;
            LoadAppOpenAd();
            RequestRewardedAd();
        });
    });

    // Cleared first so that a second Init replaces the pause handler; with two handlers a single
    // resume would call ShowAppOpenAd twice.
    _pauseSubscription.Clear();
    if (_contentRoot) {
        _pauseSubscription.Add(
            _contentRoot->EventOnApplicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); }));
    }
}

void AdsManager::ShowBanner() {
    if (_bannerView) {
        _bannerView->Show();
        return;
    }
    if (_bannerId.empty()) return;
    _bannerView = _client->CreateBanner(_bannerId);
    _bannerView->Load(NewRequest());  // the network shows it once loaded
}

void AdsManager::HideBanner() {
    if (_bannerView) _bannerView->Hide();
}

void AdsManager::ShowInterstitial() {
    if (_interstitialId.empty()) return;
    // The old ad's handlers go before the ad itself is destroyed and replaced.
    _interstitialSubscriptions.Clear();
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd = _client->CreateInterstitial(_interstitialId);
    // The handler is held by the ad's own event, so a strong pointer in it would make the ad keep
    // itself alive.
    std::weak_ptr<Platform::Ads::IInterstitialAd> weak = _interstitialAd;
    _interstitialSubscriptions.Add(_interstitialAd->EventLoaded.Subscribe([this, weak] {
        OnMainThread([this, weak] {
            auto ad = weak.lock();
            // Only the latest interstitial is shown; an earlier one that loads late is dropped.
            if (ad && ad == _interstitialAd && ad->IsLoaded()) ad->Show();
        });
    }));
    _interstitialAd->Load(NewRequest());
}

// Without an ad object this creates one and starts its load; with one that isn't loaded it loads
// the same object again; with a loaded one it does nothing. That makes it fit to call after a
// failed load, after a close and from IsRewardedAvailable.
void AdsManager::RequestRewardedAd() {
    if (!_rewardedAd) {
        SetUpRewardedAd();
    } else if (!_rewardedAd->IsLoaded()) {
        _rewardedAd->Load(NewRequest());
    }
}

void AdsManager::SetUpRewardedAd() {
    // With an empty id _rewardedAd stays null, which the callers check for.
    if (_rewardedId.empty()) return;
    _rewardedAd = _client->CreateRewarded(_rewardedId);
    _rewardedSubscriptions.Clear();
    _rewardedSubscriptions.Add(_rewardedAd->EventFailedToLoad.Subscribe([this](const std::string&) {
        OnMainThread([this] { RequestRewardedAd(); });
    }));
    _rewardedSubscriptions.Add(_rewardedAd->EventClosed.Subscribe([this] {
        OnMainThread([this] {
            // The check is needed because onFailure is empty by default, and calling an empty
            // std::function throws.
            if (_rewardedFailure) _rewardedFailure();
            RequestRewardedAd();
        });
    }));
    _rewardedSubscriptions.Add(_rewardedAd->EventRewardEarned.Subscribe([this] {
        OnMainThread([this] {
            if (_rewardedSuccess) _rewardedSuccess();
        });
    }));
    _rewardedAd->Load(NewRequest());
}

// If the video isn't loaded, nothing is shown and neither action runs during this call. Ask
// IsRewardedAvailable first when the player needs an answer.
void AdsManager::ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (!_rewardedAd) SetUpRewardedAd();
    // Stored before Show so that the event handlers find this caller's pair. Running an action
    // doesn't clear it; the next call replaces both.
    _rewardedSuccess = std::move(onSuccess);
    _rewardedFailure = std::move(onFailure);
    if (_rewardedAd && _rewardedAd->IsLoaded()) _rewardedAd->Show();
}

// The first call may itself start the load and answers false; later calls report whether that load
// has finished.
bool AdsManager::IsRewardedAvailable() {
    if (!_rewardedAd) {
        RequestRewardedAd();
        return false;
    }
    return _rewardedAd->IsLoaded();
}

void AdsManager::LoadAppOpenAd() {
    if (_appOpenAdId.empty()) return;
    _client->LoadAppOpen(_appOpenAdId, Platform::Ads::AdOrientation::Portrait, NewRequest(),
                         [this](std::shared_ptr<Platform::Ads::IAppOpenAd> ad, const std::string& error) {
                             // The ad pointer and the error text are captured by value, since the
                             // action runs after this callback has returned.
                             OnMainThread([this, ad, error] {
                                 if (!ad) {
                                     // A failure leaves _appOpenAd as it was, so an ad already
                                     // held can still be shown.
                                     Engine::Log::Error("AppOpenAd load failed, error: " + error);
                                     return;
                                 }
                                 _appOpenAd = ad;
                             });
                         });
}

void AdsManager::OnApplicationPause(bool paused) {
    if (!paused) ShowAppOpenAd();
}

void AdsManager::ShowAppOpenAd() {
    if (_appOpenAdId.empty() || !_needToShowAds || _isShowingAppOpenAd || !_appOpenAd) return;
    // _appOpenAd may be replaced by the next load while this ad is on screen, so the handlers hold
    // on to the one being shown.
    std::shared_ptr<Platform::Ads::IAppOpenAd> shown = _appOpenAd;
    _appOpenSubscriptions.Clear();
    auto finished = [this, shown] {
        OnMainThread([this, shown] {
            _isShowingAppOpenAd = false;
            // At the next frame: let go of the ad and load a fresh one.
            OnMainThread([this, shown] {
                // These subscriptions hold the handler that posted this action, so they are
                // cleared here, after it has returned. The action has its own copy of the pointer,
                // which keeps the ad valid for Destroy.
                _appOpenSubscriptions.Clear();
                shown->Destroy();
                // An ad that arrived while the other was on screen is destroyed too, so the load
                // below starts with an empty slot.
                if (_appOpenAd && _appOpenAd != shown) _appOpenAd->Destroy();
                _appOpenAd = nullptr;
                LoadAppOpenAd();
            });
        });
    };
    _appOpenSubscriptions.Add(shown->EventPresented.Subscribe([this] {
        OnMainThread([this] {
            _isShowingAppOpenAd = true;
            LoadAppOpenAd();
        });
    }));
    _appOpenSubscriptions.Add(shown->EventDismissed.Subscribe(finished));
    // A failed presentation ends the same way as a dismissal: the ad is given up and another is
    // requested.
    _appOpenSubscriptions.Add(shown->EventFailedToPresent.Subscribe([finished](const std::string&) { finished(); }));
    shown->Show();
}

void AdsManager::Dispose() {
    _pauseSubscription.Clear();
    _interstitialSubscriptions.Clear();
    _rewardedSubscriptions.Clear();
    _appOpenSubscriptions.Clear();
    if (_bannerView) _bannerView->Destroy();
    *_alive = false;
    if (_reporters) _reporters->Remove(this);
    // Cleared so that the destructor doesn't remove this reporter a second time.
    _reporters = nullptr;
}

void AdsManager::ReportState(nlohmann::json& state) const {
    Platform::Ads::AdsActivity activity = _client->Activity();
    nlohmann::json showing = nullptr;
    if (activity.Showing) {
        switch (*activity.Showing) {
            case AdFormat::Interstitial:
                showing = "interstitial";
                break;
            case AdFormat::Rewarded:
                showing = "rewarded";
                break;
            case AdFormat::AppOpen:
                showing = "appOpen";
                break;
            // A banner leaves "showing" null; it is reported by the "banner" field instead.
            case AdFormat::Banner:
                break;
        }
    }
    // Each inner list is a pair that starts with a string, which nlohmann::json builds into an
    // object rather than an array.
    state["ads"] = {
        {"ready", _initialized && _networkReady},
        {"rewardedReady", _rewardedAd != nullptr && _rewardedAd->IsLoaded()},
        {"banner", activity.BannerShown},
        {"showing", showing},
        {"shown",
         {{"banner", activity.BannersShown},
          {"interstitial", activity.InterstitialsShown},
          {"rewarded", activity.RewardedShown},
          {"appOpen", activity.AppOpenShown}}},
    };
}

}  // namespace Game
