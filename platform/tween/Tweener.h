#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace Platform {

// Moves one value of type T from a start to an end value through a setter.
// Made by TweenManager::To / FromTo; out-quad unless told otherwise.
template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // The start value is read through `getter` when the delay is over.
    Tweener(Getter getter, Setter setter, T to, float duration)
        : Tween(duration, Ease::OutQuad), _getter(std::move(getter)), _setter(std::move(setter)), _to(std::move(to)) {}
    Tweener(Setter setter, T from, T to, float duration)
        : Tween(duration, Ease::OutQuad), _setter(std::move(setter)), _from(std::move(from)), _to(std::move(to)) {}

    const T& StartValue() const { return _from; }
    const T& EndValue() const { return _to; }

protected:
    void Begin() override {
        if (_getter) _from = _getter();
    }
    void Render(double position, double) override {
        float progress = _duration > 0.0 ? static_cast<float>(position / _duration) : 1.0f;
        if (_setter) _setter(LerpValue(_from, _to, Easing::Evaluate(_ease, progress)));
    }

private:
    Getter _getter;
    Setter _setter;
    T _from{};
    T _to{};
};

}  // namespace Platform
