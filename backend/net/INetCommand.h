#pragma once

#include <memory>

#include "platform/backend/BackendModels.h"
#include "platform/di/SignalBus.h"

namespace Game::Net {

// A command that turns one kind of backend result into the game's records;
// it fires MainResponseReceivedSignal through SignalBus. Created and run by
// NetHandler on the main thread.
class INetCommand {
public:
    virtual ~INetCommand() = default;
    Platform::SignalBus* SignalBus() const { return _signalBus; }
    void SetSignalBus(Platform::SignalBus* signalBus) { _signalBus = signalBus; }

private:
    Platform::SignalBus* _signalBus = nullptr;
};

// A command for results of type T. Its operation is named "Execute"
// (kExecuteMethodNameInCommand); the dispatcher reads T from its parameter.
// `data` may be null.
template <class T>
class INetCommandOf : public INetCommand {
public:
    virtual void Execute(std::shared_ptr<const T> data) = 0;
};

inline constexpr const char* kExecuteMethodNameInCommand = "Execute";

}  // namespace Game::Net
