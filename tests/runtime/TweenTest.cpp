/*
 * Checks easing curves, single tweens and sequences that place tweens on one time line. A tween is
 * created through a manager and then moves only when that manager is updated, so the tests pass in
 * exact time steps and compare the target variables after each. Each fixture has a manager of its
 * own, which keeps tweens from leaking between tests. Sequence tests build on the same fixture;
 * once a tween is added to a sequence, the sequence drives it in place of the manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/image/Image.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/LogCapture.h"

namespace {

using Platform::Ease;
using Platform::Easing;
using Platform::LoopType;
using Platform::TweenManager;

struct Vec2 {
    float x = 0, y = 0;
};

TEST(EasingTest, EveryEaseStartsAtZeroEndsAtOneAndHasItsShape) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // The in-out curves join two halves: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75
    // it is 1 - 0.125 = 0.875. OutBounce first touches 1 at 1 / 2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const auto& test : cases) {
        EXPECT_NEAR(Easing::Evaluate(test.ease, test.at), test.expected, 1e-5f)
            << static_cast<int>(test.ease) << " at " << test.at;
    }
    // Walks the enumeration by number up to OutBounce, so an ease added after that one would not
    // be covered here.
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << e;
        // Compared exactly, unlike the table above: a finished tween has to land on its target
        // without a rounding error.
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << e;
    }
    // Back and elastic curves leave the range from 0 to 1 on the way, so code that uses an eased
    // value must not assume that range.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_LT(Easing::Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::InOutBack, 0.9f), 1.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.2f), 1.0f);
}

class TweenTest : public ::testing::Test {
protected:
    // Passes the same step as scaled and as unscaled time, so both kinds of tween advance alike.
    void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) manager.Update(seconds, seconds);
    }
    TweenManager manager;
};

TEST_F(TweenTest, AFloatTweenEasesOutQuadByDefaultAndCompletesOnce) {
    float value = 2.0f;
    int completed = 0;
    auto tween = manager.To(&value, 4.0f, 1.0f);
    tween->OnComplete([&] { ++completed; });
    EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
    Step(0.5f);
    // OutQuad at half time is 0.75, so the value is 2 + 2 * 0.75 = 3.5.
    EXPECT_FLOAT_EQ(value, 3.5f);
    Step(0.5f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tween->IsComplete());
    // One more step after the end must not call the completion callback again.
    Step(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayIsOver) {
    float value = 0.0f;
    auto tween = manager.To(&value, 10.0f, 1.0f);
    tween->SetDelay(0.5f)->SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_EQ(value, 0.0f);
    value = 6.0f;  // changed by someone else during the delay
    // This step ends the delay exactly, and the tween takes 6 as its start value. Half a second
    // later it stands at 6 + 4 * 0.5 = 8.
    Step(0.25f);
    EXPECT_EQ(value, 6.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);
    // The elapsed time includes the delay: 0.5 s of waiting plus 0.5 s of movement.
    EXPECT_FLOAT_EQ(tween->Elapsed(), 1.0f);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndlessLoopsNeverComplete) {
    struct Case {
        int loops;
        LoopType type;
        float time;
        float expected;
        bool complete;
    };
    // Every loop lasts 1 s. Yoyo runs odd loops backwards, counting from 0: at 101.5 s loop 101 is
    // halfway back, at 0.5. Two yoyo loops therefore end at 0 and three at 1, while a finished
    // restart tween rests at 1 instead of jumping back to 0.
    const Case cases[] = {
        {2, LoopType::Restart, 1.25f, 0.25f, false},    {2, LoopType::Restart, 2.0f, 1.0f, true},
        {3, LoopType::Yoyo, 1.25f, 0.75f, false},       {3, LoopType::Yoyo, 2.0f, 0.0f, false},
        {3, LoopType::Yoyo, 2.5f, 0.5f, false},         {3, LoopType::Yoyo, 3.0f, 1.0f, true},
        {2, LoopType::Yoyo, 2.0f, 0.0f, true},          {-1, LoopType::Yoyo, 101.5f, 0.5f, false},
        {-1, LoopType::Restart, 100.25f, 0.25f, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.loops) + " loops at " + std::to_string(test.time));
        TweenManager local;
        float value = 0.0f;
        auto tween = local.FromTo<float>([&](float v) { value = v; }, 0.0f, 1.0f, 1.0f);
        tween->SetEase(Ease::Linear)->SetLoops(test.loops, test.type);
        // Quarter steps add up exactly in a float, so the loop stops precisely at the listed time.
        for (float t = 0.25f; t <= test.time; t += 0.25f) local.Update(0.25f, 0.25f);
        EXPECT_NEAR(value, test.expected, 1e-5f);
        EXPECT_EQ(tween->IsComplete(), test.complete);
    }
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    std::string trace;
    auto ta = manager.To(&a, 1.0f, 1.0f);
    ta->SetEase(Ease::Linear)->OnComplete([&] { trace += "a"; });
    auto tb = manager.To(&b, 1.0f, 1.0f);
    tb->SetEase(Ease::Linear)->OnComplete([&] { trace += "b"; });
    auto tc = manager.To(&c, 1.0f, 1.0f);
    tc->SetEase(Ease::Linear)->SetLoops(Platform::Tween::kInfiniteLoops, LoopType::Yoyo)->OnComplete([&] {
        trace += "c";
    });
    // After 1.25 s a and b have completed at 1, and c stands at 0.75 in its second, backward loop.
    Step(0.25f, 5);  // c is on its way back
    ta->Kill();
    // b is already complete, so asking it to finish must not call its callback a second time.
    tb->Kill(true);
    // An endless tween has no last loop. Finishing it takes c to 0, where its current backward
    // loop ends, and calls its callback once.
    tc->Kill(true);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);  // a had already finished
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(trace, "abc");

    float d = 0.0f;
    auto td = manager.To(&d, 1.0f, 1.0f);
    Step(0.25f);
    float stopped = d;
    td->Kill(false);
    td->Kill(true);  // already killed: nothing more
    Step(0.25f);
    EXPECT_EQ(d, stopped);
    EXPECT_TRUE(td->IsKilled());
    // Being killed and being complete are separate states; only a tween that reached its end
    // counts as complete.
    EXPECT_FALSE(td->IsComplete());
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
    float a = 0.0f, b = 0.0f;
    int completed = 0;
    manager.To(&a, 1.0f, 1.0f)->OnComplete([&] { ++completed; });
    // A second tween on the same variable does not replace the first one.
    manager.To(&a, 2.0f, 2.0f)->OnComplete([&] { ++completed; });
    manager.To(&b, 1.0f, 1.0f)->OnComplete([&] { ++completed; });
    EXPECT_TRUE(manager.IsTweening(&a));
    // Returns how many tweens were hit. They finish in creation order, so the second one leaves
    // its end value 2 in the variable.
    EXPECT_EQ(manager.Kill(&a, true), 2u);
    EXPECT_EQ(a, 2.0f);  // both completed, in order
    EXPECT_FALSE(manager.IsTweening(&a));
    EXPECT_EQ(completed, 2);
    // Drops the remaining tween without finishing it: b stays at 0 and its callback is not called.
    manager.KillAll();
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(manager.ActiveCount(), 0u);
    EXPECT_EQ(b, 0.0f);
}

TEST_F(TweenTest, PositionsSizesAndColoursTweenByTheirMembers) {
    Vec2 position{0, 10};
    auto move = manager.To(&position, Vec2{4, 2}, 1.0f);
    move->SetEase(Ease::Linear);
    Engine::Color32 colour{0, 100, 255, 255};
    manager.To(&colour, Engine::Color32{255, 0, 0, 255}, 1.0f)->SetEase(Ease::Linear);
    Engine::Color32 tint{10, 20, 30, 255};
    // Only the alpha changes; red, green and blue keep their values.
    manager.Fade(&tint, static_cast<std::uint8_t>(0), 1.0f)->SetEase(Ease::Linear);
    Vec2 size{};
    // This form takes a getter and a setter in place of a pointer, for values that cannot be
    // addressed directly.
    manager.To<Vec2>([&] { return size; }, [&](const Vec2& v) { size = v; }, Vec2{100, 50}, 2.0f)
        ->SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(position.x, 2.0f);
    EXPECT_FLOAT_EQ(position.y, 6.0f);
    // Halfway between 0 and 255 is 127.5, which is rounded to 128 and not cut to 127.
    EXPECT_EQ(colour, (Engine::Color32{128, 50, 128, 255}));
    EXPECT_EQ(tint, (Engine::Color32{10, 20, 30, 128}));
    EXPECT_FLOAT_EQ(size.x, 25.0f);
    Step(1.5f);
    EXPECT_EQ(colour, (Engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(tint.a, 0);
    EXPECT_FLOAT_EQ(size.y, 50.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    float scaled = 0.0f, unscaled = 0.0f;
    manager.To(&scaled, 1.0f, 1.0f)->SetEase(Ease::Linear);
    manager.To(&unscaled, 1.0f, 1.0f)->SetEase(Ease::Linear)->SetUnscaled();
    // Scaled time comes first and unscaled time second; a scaled step of 0 is what a paused game
    // passes.
    manager.Update(0.0f, 0.5f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, TweensMadeDuringUpdateStartOnTheNextOne) {
    float value = 0.0f;
    // The callback adds a tween while the manager is in the middle of its update. That tween must
    // not receive the step that created it, or it would already stand at 0.5 after the first one.
    manager.DelayedCall(0.5f, [&] { manager.To(&value, 1.0f, 1.0f)->SetEase(Ease::Linear); });
    Step(0.5f);
    EXPECT_EQ(value, 0.0f);
    // The delayed call itself is finished and gone; the one left is the new tween.
    EXPECT_EQ(manager.ActiveCount(), 1u);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, PausedTweensHoldStill) {
    float value = 0.0f;
    auto tween = manager.To(&value, 1.0f, 1.0f);
    tween->SetEase(Ease::Linear);
    Step(0.25f);
    tween->Pause();
    // These 0.75 s would have finished the tween. After Play it goes on from 0.25 and does not
    // catch up.
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(value, 0.25f);
    tween->Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

// Same fixture under another name, so the sequence tests form a suite of their own.
class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksShareOneTimeLine) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::vector<std::string> calls;
    auto linear = [&](float* target, float to, float duration) {
        auto tween = manager.To(target, to, duration);
        tween->SetEase(Ease::Linear);
        return tween;
    };
    auto sequence = manager.CreateSequence();
    // On the time line x runs from 0 to 1 s, y joins it from 0 to 0.5 s, "middle" comes after the
    // gap at 1.5 s, and x runs again until 2.5 s. Insert places z at 0.25 to 0.75 s and does not
    // move the append position, so "end" still lands at 2.5 s.
    sequence->Append(linear(&x, 1.0f, 1.0f))
        ->Join(linear(&y, 2.0f, 0.5f))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { calls.push_back("middle"); })
        ->Append(linear(&x, 3.0f, 1.0f))
        ->Insert(0.25f, linear(&z, 1.0f, 0.5f))
        ->InsertCallback(0.0f, [&] { calls.push_back("start"); })
        ->AppendCallback([&] { calls.push_back("end"); });
    EXPECT_FLOAT_EQ(sequence->Duration(), 2.5f);
    EXPECT_EQ(manager.ActiveCount(), 1u);  // the parts play only through the sequence

    struct Expect {
        float time, x, y, z;
        std::vector<std::string> calls;
    };
    // At 2 s the second x tween is halfway from 1, where the first one left x, to 3, which gives
    // 2. The step from 0.5 to 1 s jumps over the end of z at 0.75 s, and z must still land on 1.
    const Expect steps[] = {
        {0.25f, 0.25f, 1.0f, 0.0f, {"start"}},
        {0.5f, 0.5f, 2.0f, 0.5f, {"start"}},
        {1.0f, 1.0f, 2.0f, 1.0f, {"start"}},
        {1.25f, 1.0f, 2.0f, 1.0f, {"start"}},
        {1.5f, 1.0f, 2.0f, 1.0f, {"start", "middle"}},
        {2.0f, 2.0f, 2.0f, 1.0f, {"start", "middle"}},
        {2.5f, 3.0f, 2.0f, 1.0f, {"start", "middle", "end"}},
    };
    float now = 0.0f;
    for (const auto& expect : steps) {
        Step(expect.time - now);
        now = expect.time;
        SCOPED_TRACE(expect.time);
        EXPECT_FLOAT_EQ(x, expect.x);
        EXPECT_FLOAT_EQ(y, expect.y);
        EXPECT_FLOAT_EQ(z, expect.z);
        EXPECT_EQ(calls, expect.calls);
    }
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(SequenceTest, ALoopingSequenceRewindsItsPartsAndRunsCallbacksEveryLoop) {
    float x = 0.0f;
    int starts = 0, partsDone = 0, done = 0;
    auto first = manager.To(&x, 1.0f, 1.0f);
    first->SetEase(Ease::Linear)->OnComplete([&] { ++partsDone; });
    auto second = manager.To(&x, 5.0f, 1.0f);
    second->SetEase(Ease::Linear);
    auto sequence = manager.CreateSequence();
    // One loop lasts 2 s, with the counting callback at its very start.
    sequence->AppendCallback([&] { ++starts; })->Append(first)->Append(second);
    sequence->SetLoops(2)->OnComplete([&] { ++done; });

    Step(0.5f, 3);  // 1.5 s: second part halfway
    // Halfway from 1 to 5.
    EXPECT_FLOAT_EQ(x, 3.0f);
    Step(0.5f, 2);  // 2.5 s: second loop, first part halfway again, from its first start value
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(starts, 2);
    // In the second loop the first part is only halfway, so its completion has been counted once
    // so far.
    EXPECT_EQ(partsDone, 1);
    // Reaches 4 s, the end of both loops. A part's callback runs in every loop, the sequence's own
    // only after the last one.
    Step(0.5f, 3);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(partsDone, 2);
    EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, AYoyoSequencePlaysBackwardsWithoutItsCallbacks) {
    float x = 0.0f, y = 0.0f;
    int calls = 0;
    auto sequence = manager.CreateSequence();
    sequence->Append(manager.To(&x, 1.0f, 1.0f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++calls; })
        ->Append(manager.To(&y, 1.0f, 1.0f)->SetEase(Ease::Linear));
    sequence->SetLoops(2, LoopType::Yoyo);
    // The sequence lasts 2 s, so 2.5 s means position 1.5 on the way back: y is halfway and x is
    // still at its end.
    Step(0.5f, 5);  // 2.5 s: half a second back from the end
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(0.5f, 2);  // 3.5 s
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    Step(0.5f);
    EXPECT_EQ(x, 0.0f);
    // The callback sits at 1 s and is passed again on the way back at 3 s, but it runs only on the
    // forward pass.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(SequenceTest, MisuseIsRefusedWithAClearWarning) {
    TestSupport::LogCapture log;
    float x = 0.0f;
    auto part = manager.To(&x, 1.0f, 1.0f);
    auto sequence = manager.CreateSequence();
    sequence->Append(part);
    // The part already belongs to the first sequence, so this second placement is refused with a
    // warning.
    manager.CreateSequence()->Append(part);
    EXPECT_TRUE(log.Contains("[Sequence] a tween can be placed in one sequence only, once"));
    auto endless = manager.To(&x, 2.0f, 1.0f);
    endless->SetLoops(-1);
    // An endless part would leave the sequence without an end, so it counts as a single 1 s play
    // and the length becomes 1 + 1 = 2.
    sequence->Append(endless);
    EXPECT_TRUE(log.Contains("[Sequence] a tween that loops for ever plays once inside a sequence"));
    EXPECT_FLOAT_EQ(sequence->Duration(), 2.0f);
    // Any progress, even a tenth of a second, counts as started; the interval added afterwards is
    // refused and the length stays at 2.
    Step(0.1f);
    sequence->AppendInterval(1.0f);
    EXPECT_TRUE(log.Contains("[Sequence] a sequence cannot change once it has started"));
    EXPECT_FLOAT_EQ(sequence->Duration(), 2.0f);
}

}  // namespace
