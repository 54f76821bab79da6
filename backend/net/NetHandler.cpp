/*
 * Carries backend results from the client's hook to the commands in two steps. OnReceived and
 * Invoke find the handler by the result's type name and queue one entry per command; LateTick
 * later runs the queue and empties it. Initialize has to come first, since it subscribes to the
 * hook and registers the commands.
 */
#include "backend/net/NetHandler.h"

#include <exception>

#include "platform/engine/core/Log.h"

namespace Game::Net {

NetHandler::NetHandler(Platform::Container& context) : _context(context) {}

void NetHandler::Initialize() {
    _netCommandMapper = _context.Resolve<INetCommandMapper>();
    _client = _context.Resolve<Platform::Backend::IBackendClient>();
    _hook = _client->EventCallProcessed.Subscribe(
        [this](const Platform::Backend::BackendCallEvent& args) { OnReceived(args); });
    for (const auto& type : _netCommandMapper->Commands()) Add(type);
}

void NetHandler::Add(const CommandType& type) { Add(type, type.Argument); }

void NetHandler::Add(const CommandType& commandType, const ArgumentType& packetType) {
    const std::string& key = packetType.FullName;
    auto it = _commandMap.find(key);
    // The first command of a key creates its handler; later ones join it.
    if (it == _commandMap.end()) it = _commandMap.emplace(key, std::make_unique<NetCommandHandler>(key, &_context)).first;
    it->second->Add(commandType);
}

void NetHandler::OnReceived(const Platform::Backend::BackendCallEvent& args) {
    if (!args.Result) return;
    // The key is the result's runtime type, so a derived result does not reach commands keyed by
    // its base class.
    Invoke(Platform::TypeName(typeid(*args.Result)), args.Result);
}

void NetHandler::Invoke(const std::string& key, std::shared_ptr<const Platform::Backend::BackendResult> data) {
    auto it = _commandMap.find(key);
    if (it == _commandMap.end()) return;
    NetCommandHandler& handler = *it->second;
    handler.TryToInitCommands();
    const auto& argumentType = handler.ArgumentType();
    for (const auto& command : handler.Commands()) {
        // A null result skips the type check and is still queued, so Execute has to cope with
        // null.
        if (data && argumentType && !argumentType->IsInstance(*data)) {
            Engine::Log::Error("Wrong argument type, waiting type = " + argumentType->FullName +
                               ", incoming type = " + Platform::TypeName(typeid(*data)));
            continue;
        }
        // Set while LateTick walks the pool. A push_back then could reallocate the vector under
        // that loop, so results reported from inside a running command are logged and not queued.
        if (_isLocked) {
            Engine::Log::Error("Can`t add command because pool is locked");
            return;
        }
        const ExecuteMethod* method = handler.MethodByCommandType(typeid(*command));
        _commandsPool.push_back(NetData{command, method ? *method : ExecuteMethod{}, {data}});
    }
}

void NetHandler::LateTick() {
    _isLocked = true;
    for (auto& entry : _commandsPool) {
        // Catching per entry also ensures the unlock below is reached; an escaping exception would
        // leave the pool locked.
        try {
            if (entry.Method) entry.Method(*entry.Command, entry.Arg.front());
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[NetHandler] ") + Platform::TypeName(typeid(*entry.Command)) +
                               " failed: " + e.what());
        } catch (...) {
            Engine::Log::Error("[NetHandler] " + Platform::TypeName(typeid(*entry.Command)) + " failed");
        }
    }
    _commandsPool.clear();
    _isLocked = false;
}

bool NetHandler::Has(const std::string& key) const { return _commandMap.count(key) != 0; }

bool NetHandler::Has(const std::string& key, std::type_index type) const {
    auto it = _commandMap.find(key);
    return it != _commandMap.end() && it->second->Has(type);
}

void NetHandler::Remove(const std::string& key, std::type_index) { _commandMap.erase(key); }

void NetHandler::Remove(const std::string& key, const INetCommand&) { _commandMap.erase(key); }

// Entries already queued share ownership of their command and hold a copy of its method, so they
// still run.
void NetHandler::RemoveAll() { _commandMap.clear(); }

const std::vector<std::shared_ptr<INetCommand>>* NetHandler::CommandsOf(const std::string& key) {
    auto it = _commandMap.find(key);
    // The pointer is valid only until the key's handler is removed.
    return it == _commandMap.end() ? nullptr : &it->second->Commands();
}

void NetHandler::Dispose() {
    // Unsubscribed first, because the hook's lambda captures this object.
    if (_hook) {
        _hook->Dispose();
        _hook.reset();
    }
    for (auto& [key, handler] : _commandMap) handler->Dispose();
    _commandMap.clear();
    _commandsPool.clear();
}

}  // namespace Game::Net
