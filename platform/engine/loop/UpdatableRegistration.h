#pragma once

#include "platform/engine/core/Disposable.h"

namespace MetaEngine {

class LoopSystemBase;

// The handle returned by a loop system's Start. Index is the slot that holds
// its callback, or -1 once disposed.
class UpdatableRegistration final : public Engine::IDisposable {
public:
    UpdatableRegistration(LoopSystemBase* loopSystem, int index) : _loopSystem(loopSystem), _slot(index) {}
    UpdatableRegistration(const UpdatableRegistration&) = delete;
    UpdatableRegistration& operator=(const UpdatableRegistration&) = delete;

    int Index() const { return _disposed ? -1 : _slot; }
    bool IsDisposed() const { return _disposed; }

    // Queues the removal; a second call does nothing.
    void Dispose() override;

private:
    friend class LoopSystemBase;

    LoopSystemBase* _loopSystem;
    // Where the callback sits until the removal actually runs, even after
    // Dispose: an earlier removal in the same batch may have moved it.
    int _slot;
    bool _disposed = false;
};

}  // namespace MetaEngine
