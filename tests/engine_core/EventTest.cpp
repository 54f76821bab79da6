/*
 * Checks how long handlers and disposables live. Subscribing to an event gives a handle, and
 * disposing that handle removes the handler, even in the middle of a raise or after the event
 * itself is gone. A composite gathers disposables and disposes them in the order they were added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"

namespace {

TEST(EventTest, HandlersRunInSubscriptionOrderAndStopWhenDisposed) {
    Engine::Event<int> event;
    std::vector<int> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back(v); });
    auto b = event.Subscribe([&](int v) { calls.push_back(v * 10); });
    event.Invoke(1);
    a->Dispose();
    a->Dispose();  // a second dispose does nothing
    event.Invoke(2);
    // The first raise gives 1 and 10; the second reaches only b and gives 20.
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 20}));
}

TEST(EventTest, HandlerRemovedDuringRaiseIsNotCalledLaterInThatRaise) {
    Engine::Event<> event;
    int second = 0;
    // Declared before the first handler, which captures it by reference, and filled in before the
    // raise.
    Engine::DisposablePtr later;
    auto first = event.Subscribe([&] { later->Dispose(); });
    later = event.Subscribe([&] { ++second; });
    event.Invoke();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(EventTest, HandleOutlivesEvent) {
    // The use count shows whether the handler is alive, since its lambda holds a copy.
    auto token = std::make_shared<int>(0);
    Engine::DisposablePtr handle;
    {
        Engine::Event<> event;
        handle = event.Subscribe([token] {});
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);  // the event took its handlers with it; the handle keeps none alive
    handle->Dispose();                // must not touch the destroyed event (the address sanitizer watches)
    auto* action = dynamic_cast<Engine::ActionDisposable*>(handle.get());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->IsDisposed());
}

TEST(CompositeDisposableTest, DisposesInOrderAndAtOnceAfterDispose) {
    std::vector<int> order;
    Engine::CompositeDisposable composite;
    composite += Engine::MakeDisposable([&] { order.push_back(1); });
    composite += Engine::MakeDisposable([&] { order.push_back(2); });
    composite.Dispose();
    // The composite is already disposed, so this action runs as it is added.
    composite += Engine::MakeDisposable([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
