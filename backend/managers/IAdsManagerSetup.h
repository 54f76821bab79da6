#pragma once

#include <string>
#include <vector>

namespace Game {

class IContentRoot;

// What the backend's result commands tell the advertising service: its unit
// ids once the title data has arrived, and whether banners and
// interstitials may show. The game's ads manager implements it (and binds as
// it); without one bound, the commands skip these steps. Main thread only.
class IAdsManagerSetup {
public:
    virtual ~IAdsManagerSetup() = default;
    // ids: banner, interstitial, rewarded, app-open, in this order.
    virtual void Init(IContentRoot* contentRoot, bool isTest, const std::vector<std::string>& ids) = 0;
    virtual void SetNeedToShowAds(bool value) = 0;
};

}  // namespace Game
