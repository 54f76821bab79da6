/*
 * Starts the player profile afresh from the account record and announces the response.
 */
#include "backend/commands/GetAccountInfoResultCommand.h"

#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/records/PlayerProfile.h"

namespace Game::Commands {

void GetAccountInfoResultCommand::Inject(Platform::Container& container) {
    _dataHolderManager = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
}

void GetAccountInfoResultCommand::Execute(std::shared_ptr<const Platform::Backend::GetAccountInfoResult> data) {
    auto profile = std::make_shared<PlayerProfile>();
    // Null data still leads to a stored profile, with default account info, and to the signal
    // below.
    if (data) profile->UserAccountInfo = data->AccountInfo;
    _dataHolderManager->SetData(profile);
    SignalBus()->Fire<MainResponseReceivedSignal>();
}

}  // namespace Game::Commands
