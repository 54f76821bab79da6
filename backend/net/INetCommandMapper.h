#pragma once

#include <vector>

#include "backend/net/CommandType.h"

namespace Game::Net {

// The ordered list of command types the dispatcher registers at start-up.
class INetCommandMapper {
public:
    virtual ~INetCommandMapper() = default;
    virtual std::vector<CommandType>& Commands() = 0;
    virtual void SetCommands(std::vector<CommandType> commands) = 0;
};

}  // namespace Game::Net
