#pragma once

#include <memory>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"

namespace Game::Commands {

// Account info: a new PlayerProfile with the account record replaces any
// earlier one; then MainResponseReceivedSignal.
class GetAccountInfoResultCommand final : public Net::INetCommandOf<Platform::Backend::GetAccountInfoResult> {
public:
    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::GetAccountInfoResult> data) override;

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
};

}  // namespace Game::Commands
