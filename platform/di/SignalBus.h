#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "platform/di/TypeName.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"

namespace Platform {

// Signals by type: declared once, then subscribed to and fired anywhere.
// Subscribing to or firing a signal that was never declared is an error.
// Handlers run at once, in the order they subscribed. Main thread only.
class SignalBus {
public:
    // Declaring the same signal again does nothing.
    template <class TSignal>
    void DeclareSignal() {
        _signals.try_emplace(typeid(TSignal), std::make_shared<Engine::Event<const TSignal&>>());
    }
    template <class TSignal>
    bool IsDeclared() const {
        return _signals.count(typeid(TSignal)) != 0;
    }

    template <class TSignal>
    Engine::DisposablePtr Subscribe(std::function<void(const TSignal&)> handler) {
        return Get<TSignal>("subscribed to").Subscribe(std::move(handler));
    }
    template <class TSignal>
    Engine::DisposablePtr Subscribe(std::function<void()> handler) {
        return Get<TSignal>("subscribed to").Subscribe([handler = std::move(handler)](const TSignal&) { handler(); });
    }

    template <class TSignal>
    void Fire(const TSignal& signal = TSignal{}) {
        Get<TSignal>("fired").Invoke(signal);
    }

private:
    template <class TSignal>
    Engine::Event<const TSignal&>& Get(const char* what) {
        auto it = _signals.find(typeid(TSignal));
        if (it == _signals.end()) {
            auto name = TypeName<TSignal>();
            throw std::logic_error("[SignalBus] " + name + " was " + what + " but never declared; call DeclareSignal<" +
                                   name + ">() first");
        }
        return *std::static_pointer_cast<Engine::Event<const TSignal&>>(it->second);
    }

    std::unordered_map<std::type_index, std::shared_ptr<void>> _signals;
};

}  // namespace Platform
