#pragma once

#include <memory>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"

namespace Game::Commands {

// User data into the stored profile: "patterns_owned" (PatternsOwnedData),
// "have_daily_rewards" (true or false in any letter case), "days_in_row"
// (a decimal whole number). A missing or unreadable entry is logged and
// gives the default (none, false, 0). Then MainResponseReceivedSignal.
class GetUserDataResultCommand final : public Net::INetCommandOf<Platform::Backend::GetUserDataResult> {
public:
    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::GetUserDataResult> data) override;

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
};

}  // namespace Game::Commands
