#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/net/INetCommandMapper.h"
#include "backend/net/NetCommandHandler.h"
#include "backend/net/NetData.h"
#include "platform/backend/IBackendClient.h"
#include "platform/di/Container.h"

namespace Game::Net {

// Routes every result the backend client's hook reports to the commands
// registered for its type, keyed by the result type's full name. Arriving
// results are only queued; the queue runs once per frame in the late phase
// (LateTick), in arrival order, each command at most once per result. A
// command that throws is logged and the others still run. Results without
// a registered command are ignored. Main thread only.
class NetHandler final : public Platform::IInitializable, public Platform::ILateTickable, public Engine::IDisposable {
public:
    explicit NetHandler(Platform::Container& context);

    // Subscribes to the client's hook, then registers the mapper's commands in order.
    void Initialize() override;
    void LateTick() override;
    void Dispose() override;

    // Key = the full name of the parameter type of the command's "Execute".
    void Add(const CommandType& type);
    template <class TCommand>
    void Add() {
        Add(CommandType::Of<TCommand>());
    }
    // Key = the full name of `packetType`.
    void Add(const CommandType& commandType, const ArgumentType& packetType);

    void OnReceived(const Platform::Backend::BackendCallEvent& args);
    void Invoke(const std::string& key, std::shared_ptr<const Platform::Backend::BackendResult> data);

    bool Has(const std::string& key) const;
    bool Has(const std::string& key, std::type_index type) const;
    template <class TCommand>
    bool Has(const std::string& key) const {
        return Has(key, typeid(TCommand));
    }
    bool Has(const std::string& key, const INetCommand& command) const { return Has(key, typeid(command)); }
    // Each removes the key's whole handler, whatever the type.
    void Remove(const std::string& key, std::type_index type);
    void Remove(const std::string& key, const INetCommand& command);
    template <class TCommand>
    void Remove(const std::string& key) {
        Remove(key, typeid(TCommand));
    }
    void RemoveAll();

    std::size_t PoolSize() const { return _commandsPool.size(); }
    // The key's created commands (creating pending ones), or none.
    const std::vector<std::shared_ptr<INetCommand>>* CommandsOf(const std::string& key);

private:
    Platform::Container& _context;
    std::shared_ptr<INetCommandMapper> _netCommandMapper;
    std::shared_ptr<Platform::Backend::IBackendClient> _client;
    Engine::DisposablePtr _hook;
    std::map<std::string, std::unique_ptr<NetCommandHandler>> _commandMap;
    std::vector<NetData> _commandsPool;
    bool _isLocked = false;
};

}  // namespace Game::Net
