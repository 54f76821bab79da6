#pragma once

#include <memory>
#include <vector>

#include "backend/net/CommandType.h"

namespace Game::Net {

// One queued execution: the command, its "Execute" and the argument list
// (always one element, the result, possibly null).
struct NetData {
    std::shared_ptr<INetCommand> Command;
    ExecuteMethod Method;
    std::vector<std::shared_ptr<const Platform::Backend::BackendResult>> Arg;
};

}  // namespace Game::Net
