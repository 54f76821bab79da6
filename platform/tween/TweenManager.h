#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace Platform {

// Makes tweens and plays them: Update, once per frame, moves every playing
// tween on by Engine::Time::deltaTime (unscaledDeltaTime for unscaled ones).
// A tween made during Update starts playing on the next one. Finished and
// killed tweens are dropped. Main thread only.
//
// Anything with x, y (2D positions, sizes) or r, g, b, a members (colours)
// tweens like a number does; Fade moves the alpha of a colour alone.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();  // kills what is left, without completing
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager the runtime's frame steps update.
    static TweenManager& Shared();

    // From the current value (read when the delay is over) to `to`.
    template <class T>
    std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T to,
                                   float duration) {
        return Track(std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(to), duration));
    }
    template <class T>
    std::shared_ptr<Tweener<T>> FromTo(typename Tweener<T>::Setter setter, T from, T to, float duration) {
        return Track(std::make_shared<Tweener<T>>(std::move(setter), std::move(from), std::move(to), duration));
    }
    // Animates the value behind the pointer, which is also the tween's target.
    // Kill the tween before the value goes away.
    template <class T>
    std::shared_ptr<Tweener<T>> To(T* target, T to, float duration) {
        auto tween =
            To<T>([target] { return *target; }, [target](const T& value) { *target = value; }, std::move(to), duration);
        tween->SetTarget(target);
        return tween;
    }
    // The alpha of a colour (in the colour's own units) to `alpha`.
    template <class TColor>
    auto Fade(TColor* color, decltype(TColor{}.a) alpha, float duration) {
        using Alpha = decltype(TColor{}.a);
        auto tween =
            To<Alpha>([color] { return color->a; }, [color](const Alpha& a) { color->a = a; }, alpha, duration);
        tween->SetTarget(color);
        return tween;
    }
    template <class TColor>
    auto Fade(std::function<TColor()> getter, std::function<void(const TColor&)> setter, decltype(TColor{}.a) alpha,
              float duration) {
        using Alpha = decltype(TColor{}.a);
        return To<Alpha>([getter] { return getter().a; },
                         [getter, setter](const Alpha& a) {
                             TColor color = getter();
                             color.a = a;
                             setter(color);
                         },
                         alpha, duration);
    }

    SequencePtr CreateSequence();
    // Calls `callback` once after `seconds`.
    TweenPtr DelayedCall(float seconds, std::function<void()> callback);
    // Plays a tween made elsewhere.
    void Add(TweenPtr tween);

    void Update();
    void Update(float deltaTime, float unscaledDeltaTime);

    void KillAll(bool complete = false);
    // Kills the tweens with this target; returns how many.
    std::size_t Kill(const void* target, bool complete = false);
    bool IsTweening(const void* target) const;
    // Tweens still playing or waiting to play.
    std::size_t ActiveCount() const;

private:
    template <class T>
    std::shared_ptr<T> Track(std::shared_ptr<T> tween) {
        Add(tween);
        return tween;
    }

    std::vector<TweenPtr> _tweens;
    std::vector<TweenPtr> _added;  // made during Update
    bool _updating = false;
};

}  // namespace Platform
