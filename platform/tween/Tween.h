#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Easing.h"

namespace Platform {

class Sequence;
class TweenManager;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopType {
    Restart,  // every loop plays from the start
    Yoyo,     // every second loop plays backwards
};

// Something that plays over time: a value tween (Tweener) or a Sequence.
// A tween plays once its delay is over; values are read at that moment. The
// setters return the tween itself, for chaining:
//
//     manager.To(&alpha, 1.0f, 0.3f)->SetEase(Ease::InOutSine)->SetDelay(0.1f)->OnComplete(done);
//
// Main thread only.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    static constexpr int kInfiniteLoops = -1;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenPtr SetEase(Ease ease);
    // Waits this long before the first loop (once, not before every loop).
    TweenPtr SetDelay(float seconds);
    // `loops` plays (kInfiniteLoops: for ever; 0 counts as 1).
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    // Follows unscaled time: plays on while the game is slowed or paused.
    TweenPtr SetUnscaled(bool unscaled = true);
    // What the tween animates, so that the manager can kill tweens by target.
    TweenPtr SetTarget(const void* target);
    TweenPtr OnComplete(std::function<void()> onComplete);
    TweenPtr OnUpdate(std::function<void()> onUpdate);

    // Stops the tween for good. With `complete`, first jumps to its end
    // (the end of the current loop when it loops for ever) and runs OnComplete.
    void Kill(bool complete = false);
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    bool IsActive() const { return !_killed && !_complete; }
    bool IsComplete() const { return _complete; }
    bool IsKilled() const { return _killed; }
    bool IsPlaying() const { return IsActive() && !_paused; }
    bool IsUnscaled() const { return _unscaled; }
    Ease GetEase() const { return _ease; }
    int Loops() const { return _loops; }
    LoopType GetLoopType() const { return _loopType; }
    float Delay() const { return static_cast<float>(_delay); }
    const void* Target() const { return _target; }
    bool InSequence() const { return _parent != nullptr; }

    // Play time without the delay: one loop, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    // Seconds played since the tween was made, delay included.
    float Elapsed() const { return static_cast<float>(_elapsed); }

    // Moves the tween on by `seconds` (its manager does this every frame).
    void Advance(double seconds);

protected:
    Tween(double duration, Ease ease) : _duration(duration), _ease(ease) {}

    // The first time the delay is over: read start values.
    virtual void Begin() {}
    // Shows the state at `position` seconds into one loop, 0 .. _duration.
    // `previous` is the position shown before, or negative at a fresh start.
    virtual void Render(double position, double previous) = 0;

    double _duration;
    Ease _ease;

private:
    friend class Sequence;
    friend class TweenManager;

    double TotalLength() const;  // delay and every loop; infinity for endless loops
    // Goes to `time` seconds since the tween was made, delay included.
    void SeekTo(double time);

    double _delay = 0.0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    const void* _target = nullptr;
    std::function<void()> _onComplete;
    std::function<void()> _onUpdate;
    Sequence* _parent = nullptr;

    double _elapsed = 0.0;
    std::int64_t _loop = 0;
    double _lastPosition = -1.0;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _paused = false;
};

}  // namespace Platform
