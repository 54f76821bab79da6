#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace Platform {

// Tweens and callbacks on one time line, played as one tween:
//
//     auto s = manager.CreateSequence();
//     s->Append(moveIn)->AppendInterval(0.5f)->Append(fadeOut)->Join(shrink)->AppendCallback(close);
//
// A tween placed in a sequence leaves its manager and plays only as part of
// the sequence. The time line is fixed once the sequence has started.
// Callbacks run when the play head passes them going forwards.
class Sequence final : public Tween {
public:
    using SequencePtr = std::shared_ptr<Sequence>;

    Sequence() : Tween(0.0, Ease::Linear) {}

    // At the current end of the time line.
    SequencePtr Append(TweenPtr tween);
    // At the same time as the tween placed last (the start when none was).
    SequencePtr Join(TweenPtr tween);
    // At `time` seconds from the start of the sequence.
    SequencePtr Insert(float time, TweenPtr tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(std::function<void()> callback);
    SequencePtr InsertCallback(float time, std::function<void()> callback);

    std::size_t Size() const { return _entries.size(); }

protected:
    void Render(double position, double previous) override;

private:
    struct Entry {
        double start = 0.0;
        TweenPtr tween;  // or a callback
        std::function<void()> callback;
    };
    bool CanChange(const TweenPtr* tween);
    void Place(Entry entry);

    std::vector<Entry> _entries;  // by start time; equal starts in the order placed
    double _lastStart = 0.0;
};

using SequencePtr = Sequence::SequencePtr;

}  // namespace Platform
