#pragma once

#include <memory>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"

namespace Game {
class IContentRoot;
class IAdsManagerSetup;
namespace Managers {
class CrossPromoManager;
}
}  // namespace Game

namespace Game::Commands {

// Title data, key by key in the map's order: "GeneralGameSettings" and
// "Categories" (sorted stably by OrderId) are stored, "AdsSettings" is
// stored and initialises advertising, "CrossPromoSettings" goes to the
// cross-promotion queue, "DailyRewards" is stored as DailyRewardSettings
// (ours when absent); other keys are ignored. A record that cannot be read
// is logged and its defaults are used. Then MainResponseReceivedSignal.
class GetTitleDataResultCommand final : public Net::INetCommandOf<Platform::Backend::GetTitleDataResult> {
public:
    static constexpr const char* kGeneralGameSettingsKey = "GeneralGameSettings";
    static constexpr const char* kCategoriesKey = "Categories";
    static constexpr const char* kAdsSettingsKey = "AdsSettings";
    static constexpr const char* kCrossPromoSettingsKey = "CrossPromoSettings";
    static constexpr const char* kDailyRewardsKey = "DailyRewards";

    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::GetTitleDataResult> data) override;

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolder;
    std::shared_ptr<IAdsManagerSetup> _adsManager;  // may be absent
    std::shared_ptr<IContentRoot> _contentRoot;     // may be absent
    std::shared_ptr<Managers::CrossPromoManager> _crossPromoManager;
};

}  // namespace Game::Commands
