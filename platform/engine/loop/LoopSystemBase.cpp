/*
 * Keeps a dense array of callbacks, of which the first _count slots are live, and runs them from a
 * single node in the engine's frame loop. Start fills the next free slot and hands out a handle;
 * disposing that handle only queues it, and the next Step works off the queue before it calls any
 * callback. The node is added with the first callback and taken out with the last, so an idle
 * system has none.
 */
#include "platform/engine/loop/LoopSystemBase.h"

#include <utility>

#include "platform/engine/core/Log.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"

namespace MetaEngine {

LoopSystemBase::LoopSystemBase(std::type_index phase, std::type_index marker)
    : _phase(phase), _marker(marker), _updatables(kInitialCapacity) {
    _updatablesToRemove.reserve(64);
}

LoopSystemBase::~LoopSystemBase() {
    // Handles may outlive the system; they must not reach back into it.
    for (int i = 0; i < _count; ++i) {
        if (auto& registration = _updatables[i].Registration) registration->_loopSystem = nullptr;
    }
    if (_attached) {
        // An exception leaving a destructor would terminate the program, so a std::exception from
        // detaching is logged instead.
        try {
            Detach();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[LoopSystem] could not detach: ") + e.what());
        }
    }
}

Engine::DisposablePtr LoopSystemBase::Start(std::function<void()> updatable) {
    auto capacity = static_cast<int>(_updatables.size());
    if (_count == capacity) {
        // Grows by half, so 1000 slots become 1500; one extra slot is the fallback when the
        // product truncates back to the count.
        auto grown = static_cast<int>(static_cast<float>(_count) * 1.5f);
        _updatables.resize(static_cast<std::size_t>(grown > _count ? grown : _count + 1));
    }
    // Attach before storing anything, so that a missing phase leaves no trace.
    if (_count == 0) Attach();
    auto registration = std::make_shared<UpdatableRegistration>(this, _count);
    auto& slot = _updatables[static_cast<std::size_t>(_count)];
    slot.Updatable = std::make_unique<std::function<void()>>(std::move(updatable));
    slot.Registration = registration;
    ++_count;
    return registration;
}

// The raw pointer stays valid because the slot keeps a shared reference to the registration until
// Remove runs.
void LoopSystemBase::QueueRemoval(UpdatableRegistration* registration) {
    _updatablesToRemove.push_back(registration);
}

void LoopSystemBase::Step() {
    // By index: a callback destroyed by a removal may dispose another registration.
    for (std::size_t k = 0; k < _updatablesToRemove.size(); ++k) Remove(_updatablesToRemove[k]);
    _updatablesToRemove.clear();

    // _count is read afresh on each pass, so a callback registered by another one already runs in
    // this frame. Disposing only queues, so no slot moves under the index.
    for (int i = 0; i < _count; ++i) {
        auto* updatable = _updatables[static_cast<std::size_t>(i)].Updatable.get();
        (*updatable)();
    }
}

void LoopSystemBase::Remove(UpdatableRegistration* registration) {
    int i = registration->_slot;
    if (i < 0 || i >= _count || _updatables[static_cast<std::size_t>(i)].Registration.get() != registration) return;
    registration->_loopSystem = nullptr;
    registration->_slot = -1;

    // Released only after the bookkeeping is consistent: destroying the
    // callback may run arbitrary code.
    UpdatableSlot removed = std::move(_updatables[static_cast<std::size_t>(i)]);
    int last = _count - 1;
    // Fills the gap with the last slot: with three callbacks, removing slot 0 moves slot 2 there
    // and sets its handle to 0. Call order is therefore not preserved.
    if (i != last) {
        auto& moved = _updatables[static_cast<std::size_t>(i)];
        moved = std::move(_updatables[static_cast<std::size_t>(last)]);
        moved.Registration->_slot = i;
    }
    _updatables[static_cast<std::size_t>(last)] = UpdatableSlot{};
    --_count;
    if (_count == 0) Detach();
}

void LoopSystemBase::Attach() {
    PlayerLoopExtensions::ModifyCurrentPlayerLoop([this](Engine::PlayerLoopSystem& loop) {
        auto& phase = PlayerLoopExtensions::GetSystem(loop, _phase);
        PlayerLoopExtensions::AddSystem(phase, _marker, [this] { Step(); });
    });
    // Reached only when the node went in; a missing phase throws out of the call above and leaves
    // the flag false.
    _attached = true;
}

void LoopSystemBase::Detach() {
    _attached = false;
    PlayerLoopExtensions::ModifyCurrentPlayerLoop([this](Engine::PlayerLoopSystem& loop) {
        // A phase removed while this system was attached took the node with it.
        for (auto& phase : loop.subSystemList) {
            if (phase.type == _phase) {
                PlayerLoopExtensions::RemoveSystem(phase, _marker, false);
                return;
            }
        }
    });
}

}  // namespace MetaEngine
