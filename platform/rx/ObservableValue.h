#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"

namespace Platform {

// The read side of an observable value, for models that hand out their state.
template <class T>
class IReadOnlyObservableValue {
public:
    using Handler = std::function<void(const T&)>;
    virtual ~IReadOnlyObservableValue() = default;
    virtual const T& Value() const = 0;
    // Called at once with the current value, then with every change.
    virtual Engine::DisposablePtr Subscribe(Handler onValue) = 0;
    // Called with every change only.
    virtual Engine::DisposablePtr SubscribeOnChange(Handler onChanged) = 0;
};

// A value that tells its subscribers when it changes. Setting an equal value
// (when T can be compared) notifies nobody. Main thread only.
template <class T>
class ObservableValue final : public IReadOnlyObservableValue<T> {
public:
    using Handler = typename IReadOnlyObservableValue<T>::Handler;

    ObservableValue() = default;
    explicit ObservableValue(T value) : _value(std::move(value)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const override { return _value; }

    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (_value == value) return;
        }
        SetValueAndForceNotify(std::move(value));
    }
    ObservableValue& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }
    // A subscriber that sets the value again while others are being told
    // wins: the rest hear only the newer value, so nobody is left behind.
    void SetValueAndForceNotify(T value) {
        _value = std::move(value);
        auto version = ++*_version;
        T notified = _value;  // a copy: _value may change while handlers run
        _changed.Invoke(Notice{notified, version});
    }

    Engine::DisposablePtr Subscribe(Handler onValue) override {
        auto handler = std::make_shared<Handler>(std::move(onValue));
        auto subscription = _changed.Subscribe(Wrap([handler](const T& value) { (*handler)(value); }));
        T current = _value;
        (*handler)(current);
        return subscription;
    }
    Engine::DisposablePtr SubscribeOnChange(Handler onChanged) override {
        return _changed.Subscribe(Wrap(std::move(onChanged)));
    }

    std::size_t SubscriberCount() const { return _changed.SubscriberCount(); }

private:
    struct Notice {
        const T& value;
        std::uint64_t version;
    };
    std::function<void(const Notice&)> Wrap(Handler handler) {
        return [handler = std::move(handler), version = _version](const Notice& notice) {
            if (notice.version == *version) handler(notice.value);
        };
    }

    T _value{};
    std::shared_ptr<std::uint64_t> _version = std::make_shared<std::uint64_t>(0);
    Engine::Event<const Notice&> _changed;
};

}  // namespace Platform
