/*
 * Keeps tweens and callbacks in a list sorted by start time and plays them from a single play
 * head. Building calls first ask CanChange, and Place stores the entry and stretches the length.
 * During play, SeekTo of the base class calls Render with the new and the previous position, and
 * Render passes each child its local time through the child's own SeekTo. A previous position
 * below zero marks a fresh start.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Log.h"

namespace Platform {

bool Sequence::CanChange(const TweenPtr* tween) {
    if (_started || IsKilled()) {
        Engine::Log::Warning("[Sequence] a sequence cannot change once it has started");
        return false;
    }
    if (!tween) return true;
    if (!*tween) {
        Engine::Log::Warning("[Sequence] an empty tween cannot be placed");
        return false;
    }
    if (tween->get() == this || (*tween)->_parent) {
        Engine::Log::Warning("[Sequence] a tween can be placed in one sequence only, once");
        return false;
    }
    // An endless child would have an infinite TotalLength and so make the length of the sequence
    // infinite too.
    if ((*tween)->_loops == kInfiniteLoops) {
        Engine::Log::Warning("[Sequence] a tween that loops for ever plays once inside a sequence");
        (*tween)->_loops = 1;
    }
    return true;
}

void Sequence::Place(Entry entry) {
    double end = entry.start + (entry.tween ? entry.tween->TotalLength() : 0.0);
    // upper_bound puts a new entry behind those with the same start: with starts 0, 1, 1, 2,
    // another 1 goes in at index 3.
    auto at = std::upper_bound(_entries.begin(), _entries.end(), entry.start,
                               [](double start, const Entry& e) { return start < e.start; });
    if (entry.tween) entry.tween->_parent = this;
    _entries.insert(at, std::move(entry));
    _duration = std::max(_duration, end);
}

SequencePtr Sequence::Append(TweenPtr tween) {
    return Insert(static_cast<float>(_duration), std::move(tween));
}

SequencePtr Sequence::Join(TweenPtr tween) {
    if (CanChange(&tween)) Place({_lastStart, std::move(tween), {}});
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::Insert(float time, TweenPtr tween) {
    if (CanChange(&tween)) {
        _lastStart = std::max(0.0, static_cast<double>(time));
        Place({_lastStart, std::move(tween), {}});
    }
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::AppendInterval(float seconds) {
    // No entry is stored; only the end moves. After a tween of 1 s and an interval of 0.5 s, the
    // next Append starts at 1.5.
    if (CanChange(nullptr)) _duration += std::max(0.0, static_cast<double>(seconds));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(static_cast<float>(_duration), std::move(callback));
}

SequencePtr Sequence::InsertCallback(float time, std::function<void()> callback) {
    // _lastStart is left alone, so a later Join still lines up with the last tween and not with
    // this callback.
    if (CanChange(nullptr)) Place({std::max(0.0, static_cast<double>(time)), nullptr, std::move(callback)});
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

void Sequence::Render(double position, double previous) {
    if (_ease != Ease::Linear && _duration > 0.0) {
        auto map = [this](double p) {
            return std::clamp(
                static_cast<double>(Easing::Evaluate(_ease, static_cast<float>(p / _duration))) * _duration, 0.0,
                _duration);
        };
        position = map(position);
        // A negative value is a marker and not a position, so it must get through unmapped.
        if (previous >= 0.0) previous = map(previous);
    }
    bool forward = previous < 0.0 || position >= previous;
    auto visit = [&](Entry& entry) {
        if (!entry.tween) {
            // The range is open at previous and closed at position: a callback at 0.5 runs in the
            // step from 0.4 to 0.5 but not again in the one from 0.5 to 0.6. A previous of -1 lets
            // one at 0 run.
            if (forward && previous < entry.start && entry.start <= position && entry.callback) entry.callback();
            return;
        }
        auto& tween = *entry.tween;
        if (tween.IsKilled()) return;
        double local = position - entry.start;
        if (local < 0.0) {
            // Not reached: untouched going forwards; rewound to its start once going back.
            if (forward || !tween._started || tween._elapsed <= 0.0) return;
        } else if (tween._complete && local >= tween.TotalLength()) {
            return;  // done and staying done
        }
        tween.SeekTo(local);
    };
    // Backwards, later tweens first, so that earlier ones leave their values on top.
    if (forward) {
        for (std::size_t i = 0; i < _entries.size(); ++i) visit(_entries[i]);
    } else {
        for (std::size_t i = _entries.size(); i-- > 0;) visit(_entries[i]);
    }
}

}  // namespace Platform
