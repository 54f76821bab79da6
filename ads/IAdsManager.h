#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/managers/IAdsManagerSetup.h"

namespace Game {

class IContentRoot;

// The game's four ad formats. Every call is made on the main thread and every
// action passed in runs on the main thread.
class IAdsManager : public IAdsManagerSetup {
public:
    virtual ~IAdsManager() = default;

    // Whether the player sees the app-open ad on resume; false until set.
    virtual bool NeedToShowAds() const = 0;
    void SetNeedToShowAds(bool value) override = 0;
    // A rewarded video is loaded and can be shown now.
    virtual bool IsRewardedAvailable() = 0;
    // ids: banner, interstitial, rewarded, app-open unit ids, in this order;
    // an empty one switches its format off. Until Init every call does nothing.
    void Init(IContentRoot* contentRoot, bool isTest, const std::vector<std::string>& ids) override = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    // onSuccess when the reward is earned; onFailure on every close of the
    // video. Only the latest pair is kept.
    virtual void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFailure = {}) = 0;
    virtual void ShowAppOpenAd() = 0;
};

}  // namespace Game
