/*
 * Copies two currency balances from an inventory answer into the stored profile, hands the profile
 * to the data holder and then signals that the answer is dealt with.
 */
#include "backend/commands/GetUserInventoryResultCommand.h"

#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/commands/ProfileAccess.h"
#include "platform/backend/BackendKeys.h"

namespace Game::Commands {

void GetUserInventoryResultCommand::Inject(Platform::Container& container) {
    _dataHolderManager = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
}

void GetUserInventoryResultCommand::Execute(std::shared_ptr<const Platform::Backend::GetUserInventoryResult> data) {
    // A null answer counts as 0 for both currencies, so the profile's older amounts are
    // overwritten rather than kept.
    auto balance = [&](const char* code) {
        if (!data) return 0;
        auto it = data->VirtualCurrency.find(code);
        return it == data->VirtualCurrency.end() ? 0 : it->second;
    };
    auto profile = StoredProfile(*_dataHolderManager, "GetUserInventoryResultCommand");
    profile->BombsAmount = balance(Platform::Backend::BackendKeys::kBombCurrency);
    profile->HintAmount = balance(Platform::Backend::BackendKeys::kHintCurrency);
    _dataHolderManager->SetData(profile);
    // Fired last: the signal makes ServerRequestManager move its start-up queue on, and by then
    // the balances must be stored.
    SignalBus()->Fire<MainResponseReceivedSignal>();
}

}  // namespace Game::Commands
