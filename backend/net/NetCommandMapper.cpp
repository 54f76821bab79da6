/*
 * Builds the list of command types that NetHandler registers at start-up. Each entry's routing key
 * comes from the parameter of its Execute, so adding a command here is enough to have its results
 * delivered.
 */
#include "backend/net/NetCommandMapper.h"

#include "backend/commands/BackendErrorCommand.h"
#include "backend/commands/GetAccountInfoResultCommand.h"
#include "backend/commands/GetPlayerStatisticsResultCommand.h"
#include "backend/commands/GetTitleDataResultCommand.h"
#include "backend/commands/GetUserDataResultCommand.h"
#include "backend/commands/GetUserInventoryResultCommand.h"

namespace Game::Net {

void NetCommandMapper::Initialize() {
    // The assignment replaces the whole list, including one given earlier through SetCommands.
    _commands = {
        CommandType::Of<Commands::GetAccountInfoResultCommand>(),
        CommandType::Of<Commands::GetPlayerStatisticsResultCommand>(),
        CommandType::Of<Commands::GetTitleDataResultCommand>(),
        CommandType::Of<Commands::GetUserDataResultCommand>(),
        CommandType::Of<Commands::GetUserInventoryResultCommand>(),
        CommandType::Of<Commands::BackendErrorCommand>(),
    };
}

}  // namespace Game::Net
