/*
 * Turns registered command types into live commands on demand. Add only queues a type; asking for
 * the commands or the argument type drains that queue, and each creation records the object, its
 * type and its Execute for later lookup by type.
 */
#include "backend/net/NetCommandHandler.h"

#include <algorithm>

namespace Game::Net {

NetCommandHandler::NetCommandHandler(std::string key, Platform::Container* context)
    : _key(std::move(key)), _context(context) {}

void NetCommandHandler::Add(const CommandType& type) { _types.push_back(type); }

const std::vector<std::shared_ptr<INetCommand>>& NetCommandHandler::Commands() {
    TryToInitCommands();
    return _commands;
}

const std::optional<ArgumentType>& NetCommandHandler::ArgumentType() {
    TryToInitCommands();
    return _argumenType;
}

const ExecuteMethod* NetCommandHandler::MethodByCommandType(std::type_index type) const {
    auto it = _methodsMap.find(type);
    return it == _methodsMap.end() ? nullptr : &it->second;
}

void NetCommandHandler::TryToInitCommands() {
    // Taken from the earliest registered type before the loop empties the list, then kept for
    // later calls.
    if (!_argumenType && !_types.empty()) _argumenType = _types.front().Argument;
    // Newest first: commands stand in the reverse of their registration order.
    for (std::size_t i = _types.size(); i-- > 0;) {
        // Copied out first, because the erase destroys the element. Types added as A, B, C are
        // created as C, B, A.
        CommandType type = _types[i];
        _types.erase(_types.begin() + static_cast<std::ptrdiff_t>(i));
        CreateCommand(type);
    }
}

void NetCommandHandler::CreateCommand(const CommandType& type) {
    std::shared_ptr<INetCommand> command = type.Create();
    if (_context) {
        // The command keeps a plain pointer, so the bus must outlive it.
        command->SetSignalBus(_context->Resolve<Platform::SignalBus>().get());
        type.Inject(*command, *_context);
    }
    _commands.push_back(command);
    _commandTypes.push_back(type.Type);
    _methodsMap[type.Type] = type.Execute;
}

bool NetCommandHandler::Has(std::type_index type) const {
    for (const auto& pending : _types)
        if (pending.Type == type) return true;
    return std::find(_commandTypes.begin(), _commandTypes.end(), type) != _commandTypes.end();
}

void NetCommandHandler::Dispose() {
    _commands.clear();
    _commandTypes.clear();
    _types.clear();
}

}  // namespace Game::Net
