#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "backend/net/CommandType.h"

namespace Game::Net {

// The commands of one routing key (the full name of a result type). Command
// types are registered first and their objects created only on the first
// result of the key, newest registration first, each given the signal bus
// and injected from the container. Main thread only.
class NetCommandHandler {
public:
    NetCommandHandler(std::string key, Platform::Container* context);

    void Add(const CommandType& type);
    // The created commands (creating the pending ones first).
    const std::vector<std::shared_ptr<INetCommand>>& Commands();
    // The result type every command of this key expects (creating the pending commands first).
    const std::optional<Net::ArgumentType>& ArgumentType();
    const ExecuteMethod* MethodByCommandType(std::type_index type) const;
    void TryToInitCommands();
    // Pending or created with exactly this type.
    bool Has(std::type_index type) const;
    void Dispose();

    const std::string& Key() const { return _key; }
    std::size_t PendingCount() const { return _types.size(); }

private:
    void CreateCommand(const CommandType& type);

    std::string _key;
    Platform::Container* _context;
    std::vector<CommandType> _types;
    std::vector<std::shared_ptr<INetCommand>> _commands;
    std::vector<std::type_index> _commandTypes;  // beside _commands
    std::unordered_map<std::type_index, ExecuteMethod> _methodsMap;
    std::optional<Net::ArgumentType> _argumenType;
};

}  // namespace Game::Net
