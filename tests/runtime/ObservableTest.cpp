/*
 * Checks the observable value type and the subscriptions that run once per frame. The value tests
 * need no clock, because setting a value calls the subscribers before the setter returns. The
 * remaining tests use a fixture whose Frame moves a manual clock, begins an engine frame and then
 * updates the subscriptions, in that order, so callbacks see the new time and frame number.
 * Subscriptions are held in static state, so the fixture clears them both before and after a test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/Time.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ObservableValue.h"
#include "tests/support/LogCapture.h"

namespace {

using Platform::Observable;
using Platform::ObservableValue;

TEST(ObservableValueTest, SubscribeGetsTheCurrentValueThenEachChange) {
    ObservableValue<int> value(3);
    std::vector<int> all, changes;
    auto a = value.Subscribe([&](const int& v) { all.push_back(v); });
    // SubscribeOnChange does not replay the current value, so the 3 reaches only the first list.
    auto b = value.SubscribeOnChange([&](const int& v) { changes.push_back(v); });
    value.SetValue(4);
    value.SetValue(4);  // equal: nobody is told
    value = 5;
    // The forced notification skips the equality check, which is why both lists end with a second
    // 5.
    value.SetValueAndForceNotify(5);
    EXPECT_EQ(all, (std::vector<int>{3, 4, 5, 5}));
    EXPECT_EQ(changes, (std::vector<int>{4, 5, 5}));
    a->Dispose();
    value.SetValue(6);
    EXPECT_EQ(all.back(), 5);
    EXPECT_EQ(changes.back(), 6);
    EXPECT_EQ(value.SubscriberCount(), 1u);
}

TEST(ObservableValueTest, ASubscriberSettingTheValueAgainLeavesEveryoneWithTheLatest) {
    ObservableValue<std::string> value("a");
    std::vector<std::string> seen;
    // This subscriber comes first on purpose: it calls SetValue("ab") while "abcd" is still being
    // announced. The later subscriber must then see "ab" once, neither the outdated "abcd" nor
    // "ab" twice.
    auto clamp = value.SubscribeOnChange([&](const std::string& v) {
        if (v.size() > 2) value.SetValue(v.substr(0, 2));
    });
    auto watch = value.SubscribeOnChange([&](const std::string& v) { seen.push_back(v); });
    value.SetValue("abcd");
    EXPECT_EQ(value.Value(), "ab");
    EXPECT_EQ(seen, (std::vector<std::string>{"ab"}));
    Platform::IReadOnlyObservableValue<std::string>& readOnly = value;
    EXPECT_EQ(readOnly.Value(), "ab");
}

class ObservableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Observable::ResetForTesting();
        clock = Engine::Time::UseManualClock();
    }
    void TearDown() override {
        Observable::ResetForTesting();
        Engine::Time::UseClock(nullptr);
    }
    void Frame(double seconds) {
        clock->Advance(seconds);
        Engine::Time::BeginFrame();
        Observable::Update();
    }
    std::shared_ptr<Engine::ManualClock> clock;
};

TEST_F(ObservableTest, EveryUpdateRunsEachFrameUntilDisposedAndLateSubscriptionsWaitAFrame) {
    std::string trace;
    Engine::DisposablePtr late;
    auto a = Observable::EveryUpdate([&] {
        trace += "a";
        // The guard creates the second subscription only once. It is made while an update is
        // running, so it first runs a frame later: frame 1 gives "a" and frame 2 adds "ab".
        if (!late) late = Observable::EveryUpdate([&] { trace += "b"; });
    });
    Frame(0.1);
    EXPECT_EQ(trace, "a");
    Frame(0.1);
    EXPECT_EQ(trace, "aab");
    a->Dispose();
    // Disposing twice must do no harm; the next frame adds only the "b".
    a->Dispose();
    Frame(0.1);
    EXPECT_EQ(trace, "aabb");
    late->Dispose();
    Frame(0.1);
    EXPECT_EQ(Observable::ActiveCount(), 0u);
}

TEST_F(ObservableTest, ObserveEveryValueChangedReportsChangesOnlyOnce) {
    int source = 1;
    std::vector<int> seen;
    auto watch =
        Observable::ObserveEveryValueChanged<int>([&] { return source; }, [&](const int& v) { seen.push_back(v); });
    std::vector<int> quiet;
    // The final false leaves out the report of the starting value, so this list lacks the leading
    // 1.
    auto quietWatch = Observable::ObserveEveryValueChanged<int>([&] { return source; },
                                                                [&](const int& v) { quiet.push_back(v); }, false);
    Frame(0.1);
    source = 2;
    Frame(0.1);
    Frame(0.1);
    // Going back to 1 counts as a change, since the comparison is with the previous value and not
    // with all values seen.
    source = 1;
    Frame(0.1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(quiet, (std::vector<int>{2, 1}));
}

TEST_F(ObservableTest, TimersFireOnceOnTheFirstFrameTheirTimeHasPassed) {
    std::vector<std::string> fired;
    // Frames end at 0.25, 0.5, 0.75 and 1.0. The 0.5 and 0.3 timers are both first due at frame 2
    // and fire in creation order, not by due time. The zero timer still waits for frame 1.
    auto a = Observable::Timer(0.5, [&] { fired.push_back("a@" + std::to_string(Engine::Time::frameCount())); });
    auto b = Observable::Timer(0.3, [&] { fired.push_back("b@" + std::to_string(Engine::Time::frameCount())); });
    auto c = Observable::Timer(0.25, [&] { fired.push_back("never"); });
    auto zero = Observable::Timer(0.0, [&] { fired.push_back("0@" + std::to_string(Engine::Time::frameCount())); });
    c->Dispose();
    // The last two frames would expose a timer that fires twice.
    for (int i = 0; i < 4; ++i) Frame(0.25);
    EXPECT_EQ(fired, (std::vector<std::string>{"0@1", "a@2", "b@2"}));
    EXPECT_EQ(Observable::ActiveCount(), 0u);
}

TEST_F(ObservableTest, IntervalsTickEveryPeriodAndMakeUpForALongFrame) {
    std::vector<std::int64_t> ticks;
    std::vector<double> times;
    // The first tick comes after one full period and has index 0. Quarter seconds are exact in
    // binary, so the times can be compared with plain equality.
    auto interval = Observable::Interval(0.5, [&](std::int64_t i) {
        ticks.push_back(i);
        times.push_back(Engine::Time::time());
    });
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0}));
    interval->Dispose();
    Frame(0.5);
    EXPECT_EQ(ticks.size(), 2u);

    std::vector<std::int64_t> fast;
    auto often = Observable::Interval(0.0625, [&](std::int64_t i) { fast.push_back(i); });
    // One frame of 0.25 s covers four periods of 0.0625 s, so four ticks arrive in it, each with
    // its own index.
    Frame(0.25);
    EXPECT_EQ(fast, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(ObservableTest, UnscaledTimersRunWhileTheGameIsPaused) {
    int scaled = 0, unscaled = 0;
    auto a = Observable::Timer(0.5, [&] { ++scaled; });
    auto b = Observable::Interval(
        0.25, [&](std::int64_t) { ++unscaled; }, Platform::TimeMode::Unscaled);
    // With scale zero the clock still advances but game time does not, so only the unscaled
    // interval ticks, at 0.25 and 0.5.
    Engine::Time::SetTimeScale(0.0);
    Frame(0.25);
    Frame(0.25);
    Engine::Time::SetTimeScale(1.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 2);
}

TEST_F(ObservableTest, AThrowingCallbackIsLoggedAndEndsOnlyItsOwnSubscription) {
    TestSupport::LogCapture log;
    int other = 0;
    auto bad = Observable::EveryUpdate([] { throw std::runtime_error("bad frame"); });
    auto good = Observable::EveryUpdate([&] { ++other; });
    Frame(0.1);
    // The second frame shows that the throwing subscription is gone while its neighbour keeps
    // running.
    Frame(0.1);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(log.Contains("[Observable] subscription failed: bad frame"));
    EXPECT_EQ(Observable::ActiveCount(), 1u);
}

}  // namespace
