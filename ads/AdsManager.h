#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdsManager.h"
#include "platform/ads/IAdsClient.h"
#include "platform/engine/core/Disposable.h"
#include "ui/framework/StateReporters.h"

namespace Platform {
class Container;
}

namespace Game {

// The ads service over an ad network's client (the house network on the
// desktop). Configured by Init from the title data's unit ids; the banner is
// made once and then only shown or hidden; the interstitial is loaded when
// asked for and shown as soon as it loads; the rewarded video is kept loaded
// and reloaded after every close; the app-open ad is shown when the app
// comes back from a pause, while NeedToShowAds.
//
// Threads: called on the main thread. The client's notifications may come on
// any thread; each is handed to the main thread (Engine::MainThreadDispatcher)
// before a field changes or a caller's action runs.
//
// Drive mode: adds "ads" to the state line: ready, banner, showing
// ("interstitial", "rewarded", "appOpen" or null) and shown, the counts of
// ads shown this run per format.
class AdsManager final : public IAdsManager, public Engine::IDisposable, public MetaEngine::IStateReporter {
public:
    // The targeting keyword every request carries.
    static constexpr const char* kTargetingKeyword = "cross stitch";

    explicit AdsManager(std::shared_ptr<Platform::Ads::IAdsClient> client,
                        MetaEngine::StateReporters* reporters = nullptr);
    // Resolves Platform::Ads::IAdsClient and, when bound, MetaEngine::StateReporters.
    explicit AdsManager(Platform::Container& container);
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    bool NeedToShowAds() const override { return _needToShowAds; }
    void SetNeedToShowAds(bool value) override { _needToShowAds = value; }
    bool IsRewardedAvailable() override;
    void Init(IContentRoot* contentRoot, bool isTest, const std::vector<std::string>& ids) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFailure = {}) override;
    void ShowAppOpenAd() override;

    void Dispose() override;
    void ReportState(nlohmann::json& state) const override;

    bool IsInitialized() const { return _initialized; }
    bool IsShowingAppOpenAd() const { return _isShowingAppOpenAd; }
    bool HasAppOpenAd() const { return _appOpenAd != nullptr; }

private:
    // Runs `action` on the main thread at the next drain, unless this service is gone by then.
    void OnMainThread(std::function<void()> action);
    void RequestRewardedAd();
    void SetUpRewardedAd();
    void LoadAppOpenAd();
    void OnApplicationPause(bool paused);
    Platform::Ads::AdRequest NewRequest() const;

    std::shared_ptr<Platform::Ads::IAdsClient> _client;
    MetaEngine::StateReporters* _reporters = nullptr;
    std::shared_ptr<MetaEngine::StateReporters> _reportersOwner;  // keeps the container's alive until we leave it
    std::function<void()> _rewardedSuccess;
    std::function<void()> _rewardedFailure;
    IContentRoot* _contentRoot = nullptr;
    std::shared_ptr<Platform::Ads::IBannerAd> _bannerView;
    std::shared_ptr<Platform::Ads::IInterstitialAd> _interstitialAd;
    std::shared_ptr<Platform::Ads::IRewardedAd> _rewardedAd;
    std::shared_ptr<Platform::Ads::IAppOpenAd> _appOpenAd;
    std::string _bannerId, _interstitialId, _rewardedId, _appOpenAdId;
    bool _isShowingAppOpenAd = false;
    bool _needToShowAds = false;
    bool _initialized = false;
    bool _networkReady = false;

    Engine::CompositeDisposable _pauseSubscription;
    Engine::CompositeDisposable _interstitialSubscriptions;
    Engine::CompositeDisposable _rewardedSubscriptions;
    Engine::CompositeDisposable _appOpenSubscriptions;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
