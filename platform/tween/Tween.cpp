/*
 * Turns elapsed time into a position within a loop and hands it to Render. Advance adds time to a
 * tween that is playing; it and a parent sequence both go through SeekTo, which deals with the
 * delay, the first start, the loops and completion in that order. The position shown last is kept
 * for the next Render, with -1 standing for a fresh start. The setters return the tween itself, so
 * calls can be chained.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

TweenPtr Tween::SetEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    _delay = std::max(0.0, static_cast<double>(seconds));
    return shared_from_this();
}

TweenPtr Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? kInfiniteLoops : std::max(loops, 1);
    _loopType = type;
    return shared_from_this();
}

TweenPtr Tween::SetUnscaled(bool unscaled) {
    _unscaled = unscaled;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(const void* target) {
    _target = target;
    return shared_from_this();
}

TweenPtr Tween::OnComplete(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(std::function<void()> onUpdate) {
    _onUpdate = std::move(onUpdate);
    return shared_from_this();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(_duration);
    if (_loops == kInfiniteLoops) return std::numeric_limits<float>::infinity();
    return static_cast<float>(_duration * _loops);
}

double Tween::TotalLength() const {
    // An endless tween without duration counts as finite, since it is done as soon as its delay is
    // over.
    if (_loops == kInfiniteLoops && _duration > 0.0) return std::numeric_limits<double>::infinity();
    return _delay + std::max(_duration, 0.0) * std::max(_loops, 1);
}

void Tween::Advance(double seconds) {
    if (!IsPlaying()) return;
    SeekTo(_elapsed + seconds);
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && !_complete) {
        if (_loops == kInfiniteLoops && _duration > 0.0) {
            // Endless: finish the loop under way, in its direction.
            if (!_started) {
                _started = true;
                Begin();
            }
            bool backward = _loopType == LoopType::Yoyo && _loop % 2 == 1;
            double end = backward ? 0.0 : _duration;
            Render(end, _lastPosition);
            _lastPosition = end;
            _complete = true;
            if (_onComplete) _onComplete();
        } else {
            SeekTo(TotalLength());
        }
    }
    // Set last, because SeekTo does nothing on a killed tween.
    _killed = true;
}

void Tween::SeekTo(double time) {
    if (_killed) return;
    double length = TotalLength();
    double previousElapsed = _elapsed;
    _elapsed = std::clamp(time, 0.0, length);

    if (_elapsed < _delay) {
        // Rewound into the delay (inside a sequence): show the start again.
        if (_started && _elapsed < previousElapsed) {
            _loop = 0;
            Render(0.0, _lastPosition);
            _lastPosition = 0.0;
        }
        _complete = false;
        return;
    }
    if (!_started) {
        _started = true;
        _loop = 0;
        _lastPosition = -1.0;
        Begin();
    }

    // With a duration of 2, a delay of 0.5 and three yoyo loops, time 3.0 gives active 2.5, loop 1
    // and position 0.5; loop 1 runs backwards, so local is 1.5.
    double active = _elapsed - _delay;
    std::int64_t loop = 0;
    double position = 0.0;
    bool done = false;
    if (_duration <= 0.0) {
        done = true;
        loop = std::max(_loops, 1) - 1;
    } else if (_loops != kInfiniteLoops && active >= _duration * _loops) {
        // The exact end would otherwise divide into a loop too many: 3 loops of 2 s end at active
        // 6, and 6 / 2 gives loop 3, past the last index 2.
        done = true;
        loop = _loops - 1;
        position = _duration;
    } else {
        loop = static_cast<std::int64_t>(std::floor(active / _duration));
        position = active - static_cast<double>(loop) * _duration;
    }
    bool yoyo = _loopType == LoopType::Yoyo;
    double local = (yoyo && loop % 2 == 1) ? _duration - position : position;

    if (loop > _loop) {
        // Close the loop that was playing, then open the next one.
        double end = (yoyo && _loop % 2 == 1) ? 0.0 : _duration;
        Render(end, _lastPosition);
        if (yoyo) {
            _lastPosition = end;
        } else {
            // Rewinds from the end, so that a sequence takes its children back to their start; the
            // -1 then lets its callbacks at time 0 run again in the new loop.
            Render(0.0, _duration);
            _lastPosition = -1.0;
        }
    }
    _loop = loop;
    Render(local, _lastPosition);
    _lastPosition = local;
    if (_onUpdate) {
        _onUpdate();
        // The update callback may have killed the tween, and then completion is not reported.
        if (_killed) return;
    }
    if (done) {
        if (!_complete) {
            _complete = true;
            if (_onComplete) _onComplete();
        }
    } else {
        // Moving back before the end clears the flag, so reaching the end again calls the
        // completion callback again.
        _complete = false;
    }
}

}  // namespace Platform
