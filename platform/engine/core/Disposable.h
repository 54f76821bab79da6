#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Anything that holds a resource or a subscription and can let go of it.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

using DisposablePtr = std::shared_ptr<IDisposable>;

// Runs its action on the first Dispose only.
class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}
    void Dispose() override {
        if (auto action = std::exchange(_action, nullptr)) action();
    }
    bool IsDisposed() const { return !_action; }

private:
    std::function<void()> _action;
};

inline DisposablePtr MakeDisposable(std::function<void()> action) {
    return std::make_shared<ActionDisposable>(std::move(action));
}

// Holds many disposables and disposes them together, in the order added.
// Items added after Dispose are disposed at once.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override { Dispose(); }

    void Add(DisposablePtr item) {
        if (!item) return;
        if (_disposed) {
            item->Dispose();
            return;
        }
        _items.push_back(std::move(item));
    }
    CompositeDisposable& operator+=(DisposablePtr item) {
        Add(std::move(item));
        return *this;
    }
    // Disposes what is held and stays usable for new items.
    void Clear() {
        auto items = std::exchange(_items, {});
        for (auto& item : items) item->Dispose();
    }
    void Dispose() override {
        _disposed = true;
        Clear();
    }
    std::size_t Count() const { return _items.size(); }
    bool IsDisposed() const { return _disposed; }

private:
    std::vector<DisposablePtr> _items;
    bool _disposed = false;
};

}  // namespace Engine
