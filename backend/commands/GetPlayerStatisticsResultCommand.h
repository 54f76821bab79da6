#pragma once

#include <memory>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"

namespace Game {
class IAdsManagerSetup;
struct GameBackendSettings;
}  // namespace Game

namespace Game::Commands {

// Statistics: RemovedAds = the ad-removal statistic (named by
// GameBackendSettings) is not 0, false without it; advertising is told
// whether to show. Then MainResponseReceivedSignal.
class GetPlayerStatisticsResultCommand final
    : public Net::INetCommandOf<Platform::Backend::GetPlayerStatisticsResult> {
public:
    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::GetPlayerStatisticsResult> data) override;

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<IAdsManagerSetup> _adsManager;  // may be absent
    std::shared_ptr<GameBackendSettings> _settings;
};

}  // namespace Game::Commands
