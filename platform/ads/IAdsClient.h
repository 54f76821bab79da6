#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Event.h"

namespace Platform::Ads {

// One ad request: what the network may use to pick an ad.
struct AdRequest {
    std::vector<std::string> Keywords;
};

// How every later request is treated.
struct RequestConfiguration {
    // Child-directed treatment; none leaves it unspecified.
    std::optional<bool> TagForChildDirectedTreatment;
    // Devices that get test ads.
    std::vector<std::string> TestDeviceIds;
};

enum class AdOrientation { Portrait, Landscape };

// The full-screen formats, as the client reports what is on screen.
enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

// What the client shows now and what it has shown this run (the drive mode's view).
struct AdsActivity {
    bool BannerShown = false;
    std::optional<AdFormat> Showing;  // the full-screen ad on screen, if any
    int BannersShown = 0;
    int InterstitialsShown = 0;
    int RewardedShown = 0;
    int AppOpenShown = 0;
};

// Notifications of the ad objects below may be raised on a thread of the
// network's own: a listener hands them to the main thread itself. The calls
// on the objects are made on the main thread.

// A standard-size banner at the bottom of the screen; it shows itself once loaded.
class IBannerAd {
public:
    virtual ~IBannerAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool IsLoaded() const = 0;
};

class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    Engine::Event<> EventLoaded;
    Engine::Event<std::string> EventFailedToLoad;
    Engine::Event<> EventClosed;
};

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    Engine::Event<std::string> EventFailedToLoad;
    Engine::Event<> EventClosed;
    Engine::Event<> EventRewardEarned;
};

// A loaded app-open ad, shown once.
class IAppOpenAd {
public:
    virtual ~IAppOpenAd() = default;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    Engine::Event<> EventPresented;
    Engine::Event<> EventDismissed;
    Engine::Event<std::string> EventFailedToPresent;
};

// A mobile advertising network's client: what the game's ads service needs
// of it. Main thread only; completions may arrive on another thread.
class IAdsClient {
public:
    using AppOpenLoaded = std::function<void(std::shared_ptr<IAppOpenAd> ad, const std::string& error)>;

    virtual ~IAdsClient() = default;
    // Starts the network; `onComplete` runs once it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Pauses the app while a full-screen ad shows (where the system asks for it).
    virtual void SetAppPauseOnFullScreenAd(bool pause) = 0;
    // This device's id as the network knows it, for the test-device list.
    virtual std::string TestDeviceId() const = 0;

    virtual std::shared_ptr<IBannerAd> CreateBanner(const std::string& unitId) = 0;
    virtual std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<IRewardedAd> CreateRewarded(const std::string& unitId) = 0;
    // Completes with the ad, or with none and the error's text.
    virtual void LoadAppOpen(const std::string& unitId, AdOrientation orientation, const AdRequest& request,
                             AppOpenLoaded done) = 0;

    virtual AdsActivity Activity() const = 0;
};

}  // namespace Platform::Ads
