#pragma once

#include <vector>

#include "backend/net/INetCommandMapper.h"
#include "platform/di/Container.h"

namespace Game::Net {

// The game's commands, in this order: account info, statistics, title
// data, user data, inventory, backend error. Filled by Initialize, which
// runs before NetHandler's.
class NetCommandMapper final : public INetCommandMapper, public Platform::IInitializable {
public:
    void Initialize() override;
    std::vector<CommandType>& Commands() override { return _commands; }
    void SetCommands(std::vector<CommandType> commands) override { _commands = std::move(commands); }

private:
    std::vector<CommandType> _commands;
};

}  // namespace Game::Net
