#pragma once

#include <memory>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"

namespace Game::Commands {

// Inventory: the bomb ("BM") and hint ("HN") balances into the stored
// profile, 0 for a missing currency. Then MainResponseReceivedSignal.
class GetUserInventoryResultCommand final : public Net::INetCommandOf<Platform::Backend::GetUserInventoryResult> {
public:
    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::GetUserInventoryResult> data) override;

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
};

}  // namespace Game::Commands
