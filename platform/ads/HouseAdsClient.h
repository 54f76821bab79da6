#pragma once

#include <memory>
#include <string>

#include "platform/ads/IAdsClient.h"

namespace Engine {
class GameObject;
}

namespace Platform {
class Container;
class ILinkOpener;
}

namespace Platform::Ads {

class HouseAdScreen;
class HouseBannerStrip;

struct HouseAdsSettings {
    // The content pack whose categories and apps the cards show; empty: the
    // pack found beside the program (ContentStore), or stand-in cards.
    std::string ContentPack;
    float LoadSeconds = 0.8f;  // how long every load takes
    bool FailLoads = false;    // every load fails (for the failure paths)
    float CloseDelaySeconds = 3;
    float RewardSeconds = 15;
    float BannerRotateSeconds = 20;
    int SortingOrder = 30000;  // above every screen of the game

    // The defaults, changed by QUILTORA_HOUSE_ADS_FAIL=1 (every load fails) and
    // QUILTORA_HOUSE_ADS_LOAD_SECONDS (how long a load takes).
    static HouseAdsSettings FromEnvironment();
};

// Our own ads network: cards that advertise the library's categories and our
// other apps, drawn with the engine's UI on a canvas of their own above the
// game (not screens of the window manager). A unit id is a house unit when it
// starts with "house-"; any other id fails to load. Loads complete after
// LoadSeconds of frame time; notifications are raised on the main thread,
// from the frame loop. Main thread only.
class HouseAdsClient final : public IAdsClient {
public:
    static constexpr const char* kUnitPrefix = "house-";

    explicit HouseAdsClient(HouseAdsSettings settings = {}, std::shared_ptr<ILinkOpener> links = nullptr);
    // The settings of the environment; the ILinkOpener when one is bound.
    explicit HouseAdsClient(Platform::Container& container);
    ~HouseAdsClient() override;
    HouseAdsClient(const HouseAdsClient&) = delete;
    HouseAdsClient& operator=(const HouseAdsClient&) = delete;

    void SetFailLoads(bool fail);
    void SetLoadSeconds(float seconds);
    const HouseAdsSettings& Settings() const;

    void Initialize(std::function<void()> onComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void SetAppPauseOnFullScreenAd(bool pause) override;
    std::string TestDeviceId() const override;
    std::shared_ptr<IBannerAd> CreateBanner(const std::string& unitId) override;
    std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<IRewardedAd> CreateRewarded(const std::string& unitId) override;
    void LoadAppOpen(const std::string& unitId, AdOrientation orientation, const AdRequest& request,
                     AppOpenLoaded done) override;
    AdsActivity Activity() const override;

    // What is on screen, for tests and screenshots (nullptr when nothing).
    HouseAdScreen* Screen() const;
    HouseBannerStrip* Banner() const;
    // Loads still running.
    std::size_t PendingLoads() const;

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace Platform::Ads
