#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/core/Disposable.h"

namespace Engine {

// A multicast event. Subscribing returns a disposable handle; handlers may
// subscribe or unsubscribe while the event is being raised (a handler removed
// during a raise is not called afterwards in that raise). The handle outlives
// the event safely.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    DisposablePtr Subscribe(Handler handler) {
        auto id = _state->nextId++;
        _state->handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = _state;
        return MakeDisposable([weak, id] {
            if (auto state = weak.lock()) {
                std::erase_if(state->handlers, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    void Invoke(Args... args) const {
        if (_state->handlers.empty()) return;
        // Copy so that changes made by handlers do not disturb this raise.
        auto snapshot = _state->handlers;
        for (auto& entry : snapshot) {
            if (!Contains(entry.id)) continue;
            (*entry.handler)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    std::size_t SubscriberCount() const { return _state->handlers.size(); }
    void Clear() { _state->handlers.clear(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Entry> handlers;
        std::uint64_t nextId = 1;
    };

    bool Contains(std::uint64_t id) const {
        for (auto& e : _state->handlers)
            if (e.id == id) return true;
        return false;
    }

    std::shared_ptr<State> _state;
};

}  // namespace Engine
