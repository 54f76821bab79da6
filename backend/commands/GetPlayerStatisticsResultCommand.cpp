/*
 * Works out from the player's statistics whether ads were removed, keeps the answer in the stored
 * profile and passes its opposite to advertising. The signal comes last, so its listeners find
 * both already updated.
 */
#include "backend/commands/GetPlayerStatisticsResultCommand.h"

#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/commands/ProfileAccess.h"
#include "backend/managers/IAdsManagerSetup.h"
#include "backend/records/GameBackendSettings.h"

namespace Game::Commands {

void GetPlayerStatisticsResultCommand::Inject(Platform::Container& container) {
    _dataHolderManager = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
    _adsManager = container.TryResolve<IAdsManagerSetup>();
    _settings = container.TryResolve<GameBackendSettings>();
    // Default settings stand in when none are bound, so Execute can read the statistic name
    // without a null check.
    if (!_settings) _settings = std::make_shared<GameBackendSettings>();
}

void GetPlayerStatisticsResultCommand::Execute(std::shared_ptr<const Platform::Backend::GetPlayerStatisticsResult> data) {
    auto profile = StoredProfile(*_dataHolderManager, "GetPlayerStatisticsResultCommand");
    // Reset first, so an earlier true does not survive a response without the statistic.
    profile->RemovedAds = false;
    if (data) {
        for (const auto& statistic : data->Statistics) {
            if (statistic.StatisticName != _settings->RemovedAdsStatisticName) continue;
            // The first entry with the name decides: 1 gives true, 0 gives false.
            profile->RemovedAds = statistic.Value != 0;
            break;
        }
    }
    _dataHolderManager->SetData(profile);
    if (_adsManager) _adsManager->SetNeedToShowAds(!profile->RemovedAds);
    SignalBus()->Fire<MainResponseReceivedSignal>();
}

}  // namespace Game::Commands
