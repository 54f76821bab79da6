#pragma once

#include <typeindex>
#include <vector>

#include "platform/engine/loop/ILoopSystem.h"
#include "platform/engine/loop/UpdatableSlot.h"

namespace MetaEngine {

// The work of LoopSystem<TUpdateGroup>, kept out of the template. While it has
// at least one callback it owns one node at the end of its phase in the
// engine's frame loop and calls every callback from there once per frame.
class LoopSystemBase : public ILoopSystem {
public:
    static constexpr int kInitialCapacity = 1000;

    ~LoopSystemBase() override;
    LoopSystemBase(const LoopSystemBase&) = delete;
    LoopSystemBase& operator=(const LoopSystemBase&) = delete;

    // Throws SystemNotFoundError ("System not found") when the phase is
    // missing from the frame loop; nothing is registered then.
    Engine::DisposablePtr Start(std::function<void()> updatable) override;

    // The frame step, called by the engine from this system's node.
    void Step();

    int Count() const { return _count; }
    int Capacity() const { return static_cast<int>(_updatables.size()); }
    bool IsAttached() const { return _attached; }

protected:
    LoopSystemBase(std::type_index phase, std::type_index marker);

private:
    friend class UpdatableRegistration;

    void QueueRemoval(UpdatableRegistration* registration);
    void Remove(UpdatableRegistration* registration);
    void Attach();
    void Detach();

    std::type_index _phase;
    std::type_index _marker;
    std::vector<UpdatableSlot> _updatables;
    // Registrations rather than slot numbers: removing one slot moves the
    // last slot into its place, which would make a queued number stale.
    std::vector<UpdatableRegistration*> _updatablesToRemove;
    int _count = 0;
    bool _attached = false;
};

}  // namespace MetaEngine
