/*
 * Tests the dependency container and the signal bus through small services that append letters to
 * one shared trace string. The tests bind types, start, tick and dispose the container, then
 * compare the trace to see which roles ran and in what order. Others follow resolution: shared
 * instances, dependency cycles, objects made elsewhere, and the errors for misuse. One test lets
 * the frame loop drive the container, so the container tests use the loop fixture, while the
 * signal bus tests need no loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/di/Container.h"
#include "platform/di/SignalBus.h"
#include "tests/runtime/LoopTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Platform::Container;

// Shared by the services here, so a test must clear it between steps whose output it wants to
// check separately.
std::string g_trace;

class IStore {
public:
    virtual ~IStore() = default;
    virtual std::string Name() const = 0;
};

// Every role, recorded in g_trace as "<role><id>".
template <char Id>
class Service : public Platform::IInitializable,
                public Platform::ITickable,
                public Platform::ILateTickable,
                public Engine::IDisposable {
public:
    // The std::string is needed: a literal plus a char would be pointer arithmetic, not joining.
    void Initialize() override { g_trace += std::string("i") + Id; }
    void Tick() override { g_trace += std::string("t") + Id; }
    void LateTick() override { g_trace += std::string("l") + Id; }
    void Dispose() override { g_trace += std::string("d") + Id; }
};

// Implements a service interface and one role, to show that being bound only as IStore does not
// hide the role.
class Store final : public IStore, public Platform::IInitializable {
public:
    std::string Name() const override { return "store"; }
    void Initialize() override { g_trace += "iS"; }
};

// Takes what it needs in its constructor.
class Reader {
public:
    explicit Reader(Container& container) : store(container.Resolve<IStore>()) {}
    std::shared_ptr<IStore> store;
};

// And these through the hook, which lets two of them point at each other.
class Left;
class Right {
public:
    // Runs while Left is itself still being resolved. It works only because the container already
    // holds the Left instance by then and hands out that one instead of making another.
    void Inject(Container& container) { left = container.Resolve<Left>(); }
    std::shared_ptr<Left> left;
};
class Left {
public:
    void Inject(Container& container) { right = container.Resolve<Right>(); }
    std::shared_ptr<Right> right;
};

class ChickenA;
// Each constructor needs the other object finished first, so neither can ever be completed. This
// is the cycle that the hook avoids and that the container must report.
class ChickenB {
public:
    explicit ChickenB(Container& c) : a(c.Resolve<ChickenA>()) {}
    std::shared_ptr<ChickenA> a;
};
class ChickenA {
public:
    explicit ChickenA(Container& c) : b(c.Resolve<ChickenB>()) {}
    std::shared_ptr<ChickenB> b;
};

class ContainerTest : public RuntimeTests::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        g_trace.clear();
    }
};

TEST_F(ContainerTest, RolesRunInBindingOrderAndDisposeInReverse) {
    {
        Container container;
        container.BindInterfacesAndSelf<Service<'1'>>();
        container.Bind<Service<'x'>>();  // own type only: no roles
        // Only ITickable is named here, yet the traces below also contain i2, l2 and d2. Roles
        // therefore come from what the class implements, not from the list given at binding.
        container.BindInterfaces<Service<'2'>, Platform::ITickable>();
        container.BindInterfaces<Service<'3'>, Platform::ITickable, Platform::IInitializable>();
        EXPECT_FALSE(container.HasBinding<Platform::ITickable>());  // a role, not a service
        // Binding alone must not run any role.
        EXPECT_EQ(g_trace, "");
        container.Start();
        // A second Start adds nothing to the trace, so services are initialised once.
        container.Start();
        EXPECT_EQ(g_trace, "i1i2i3");
        g_trace.clear();
        container.Tick();
        container.LateTick();
        EXPECT_EQ(g_trace, "t1t2t3l1l2l3");
        g_trace.clear();
        container.Dispose();
        container.Dispose();
        // After disposal a tick must reach no service, and the second Dispose must not dispose
        // again; the trace holds one d per service, the last bound first.
        container.Tick();
        EXPECT_EQ(g_trace, "d3d2d1");
        g_trace.clear();
    }
    EXPECT_EQ(g_trace, "");  // already disposed

    {
        Container container;
        container.BindInterfacesAndSelf<Service<'4'>>();
        container.Start();
        g_trace.clear();
    }
    EXPECT_EQ(g_trace, "d4");  // the end of the container disposes
}

TEST_F(ContainerTest, ServicesResolveOnlyAsTheTypesTheyAreBoundTo) {
    Container container;
    container.BindInterfaces<Store, IStore>();
    container.Bind<Reader>();
    // An instance made outside must be handed back as it is, and it still gets its roles run by
    // Start.
    auto existing = std::make_shared<Service<'e'>>();
    container.BindInterfacesAndSelf<Service<'e'>>(existing);

    auto reader = container.Resolve<Reader>();
    EXPECT_EQ(reader->store->Name(), "store");
    // Reader's constructor already resolved IStore, so this request must return that same object.
    EXPECT_EQ(container.Resolve<IStore>(), reader->store);  // one shared instance
    EXPECT_EQ(container.Resolve<Reader>(), reader);
    EXPECT_EQ(container.Resolve<Service<'e'>>(), existing);
    EXPECT_FALSE(container.HasBinding<Store>());
    // TryResolve answers a missing binding with null, where Resolve below throws.
    EXPECT_EQ(container.TryResolve<Store>(), nullptr);
    try {
        container.Resolve<Store>();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("[Container] nothing is bound as"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Store"), std::string::npos) << e.what();
    }
    container.Start();
    // Store was bound before the 'e' service, so iS comes before ie; Reader has no role and leaves
    // no mark.
    EXPECT_EQ(g_trace, "iSie");  // bound only to IStore, yet still initialised
}

TEST_F(ContainerTest, MisuseFailsWithClearMessages) {
    // Pairs a part of the expected message with the calls that must cause it. Each case gets a new
    // container, since a failed call or a started container would affect the next one.
    struct Case {
        const char* expected;
        std::function<void(Container&)> misuse;
    };
    const Case cases[] = {
        {"is already bound",
         [](Container& c) {
             c.Bind<Store>();
             c.Bind<Store>();
         }},
        {"is already bound",
         [](Container& c) {
             // The second binding is refused because of the interface, as Store itself is not
             // bound as a type here.
             c.BindInterfaces<Store, IStore>();
             c.BindInterfaces<Store, IStore>();
         }},
        {"circular dependency while creating",
         [](Container& c) {
             c.Bind<ChickenA>();
             c.Bind<ChickenB>();
             // Binding the two is accepted; the cycle only shows when one is created. Resolving
             // ChickenA constructs ChickenB, which asks for ChickenA again.
             c.Resolve<ChickenA>();
         }},
        {"once the container has started",
         [](Container& c) {
             c.Start();
             c.Bind<Store>();
         }},
    };
    for (const auto& test : cases) {
        Container container;
        try {
            test.misuse(container);
            ADD_FAILURE() << "no error for: " << test.expected;
        } catch (const std::logic_error& e) {
            std::string message = e.what();
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the prefix.
            EXPECT_EQ(message.rfind("[Container] ", 0), 0u) << message;
            EXPECT_NE(message.find(test.expected), std::string::npos) << message;
        }
    }
}

TEST_F(ContainerTest, InjectHooksReachObjectsTheContainerDidNotMake) {
    Container container;
    container.Bind<Left>();
    container.Bind<Right>();
    container.BindInterfaces<Store, IStore>();
    auto left = container.Resolve<Left>();
    // Going around the cycle leads back to the same object, so both hooks received the shared
    // instances.
    EXPECT_EQ(left->right->left, left);

    struct Controller {
        void Inject(Container& c) { store = c.Resolve<IStore>(); }
        std::shared_ptr<IStore> store;
    };
    Controller controller;
    // The controller lives on the stack and was never bound; the container only calls its hook and
    // does not own it.
    container.Inject(controller);
    EXPECT_EQ(controller.store->Name(), "store");

    struct State {
        explicit State(int id) : id(id) {}
        void Inject(Container& c) { right = c.Resolve<Right>(); }
        int id;
        std::shared_ptr<Right> right;
    };
    // State is not bound either. The 7 goes to its constructor and the hook supplies the rest,
    // with Right being the instance that Left already uses.
    auto state = container.Instantiate<State>(7);
    EXPECT_EQ(state->id, 7);
    EXPECT_EQ(state->right, left->right);

    // Break the cycle the test made, or the two would keep each other alive.
    left->right->left.reset();
}

class Failing final : public Platform::ITickable {
public:
    void Tick() override { throw std::runtime_error("lost connection"); }
};

TEST_F(ContainerTest, AttachedToTheFrameLoopItTicksInUpdateAndLateTicksLaterAFailingTickIsLogged) {
    TestSupport::LogCapture log;
    auto container = std::make_unique<Container>();
    // Bound ahead of the other service so that its exception comes first; t1 in the trace then
    // proves that the remaining services are still ticked.
    container->BindInterfacesAndSelf<Failing>();
    container->BindInterfacesAndSelf<Service<'1'>>();
    container->Start();
    g_trace.clear();
    auto attached = container->AttachToFrameLoop();
    // Registered after the container, so the bar marks the end of its update step: t1 lands before
    // it and l1 in a later phase.
    auto probe = MetaEngine::Loops::Update().Start([] { g_trace += "|"; });
    Frame();
    EXPECT_EQ(g_trace, "t1|l1");
    EXPECT_TRUE(log.Contains("[Container] Tick of"));
    EXPECT_TRUE(log.Contains("Failing failed: lost connection"));
    // The container goes away while the attached handle is still held, and the loop must no longer
    // call into it. The trace is cleared afterwards because disposing the service writes to it.
    container.reset();
    g_trace.clear();
    Frame();
    EXPECT_EQ(g_trace, "|");
    // The late tick registration must be gone as well, not merely silent.
    EXPECT_EQ(MetaEngine::Loops::PreLateUpdate().Count(), 0);
}

struct ScoreChanged {
    int score = 0;
};
struct MainResponseReceived {};

TEST(SignalBusTest, DeclaredSignalsReachTheirSubscribersUntilDisposed) {
    Platform::SignalBus bus;
    bus.DeclareSignal<ScoreChanged>();
    // Declaring a signal twice is allowed, unlike binding a type twice.
    bus.DeclareSignal<ScoreChanged>();
    bus.DeclareSignal<MainResponseReceived>();
    std::vector<int> scores;
    int responses = 0;
    auto a = bus.Subscribe<ScoreChanged>([&](const ScoreChanged& s) { scores.push_back(s.score); });
    // A handler may leave out the signal argument, which suits signals without data.
    auto b = bus.Subscribe<MainResponseReceived>([&] { ++responses; });
    bus.Fire(ScoreChanged{3});
    bus.Fire<MainResponseReceived>();
    a->Dispose();
    // The first subscription has ended, so the 4 must not arrive and scores stays {3}.
    bus.Fire(ScoreChanged{4});
    EXPECT_EQ(scores, (std::vector<int>{3}));
    EXPECT_EQ(responses, 1);
    EXPECT_TRUE(bus.IsDeclared<ScoreChanged>());
}

TEST(SignalBusTest, FiringOrSubscribingToAnUndeclaredSignalIsAnError) {
    Platform::SignalBus bus;
    try {
        bus.Fire(ScoreChanged{1});
        FAIL();
    } catch (const std::logic_error& e) {
        std::string message = e.what();
        EXPECT_EQ(message.rfind("[SignalBus] ", 0), 0u) << message;
        EXPECT_NE(message.find("ScoreChanged was fired but never declared"), std::string::npos) << message;
    }
    // Subscribing is as strict as firing, so a forgotten declaration shows up at once and not as a
    // handler that never runs.
    EXPECT_THROW(bus.Subscribe<ScoreChanged>([] {}), std::logic_error);

    Container container;
    auto& installed = container.InstallSignalBus();
    installed.DeclareSignal<MainResponseReceived>();
    // Resolving the bus must give the one that InstallSignalBus returned, which is visible through
    // the signal declared on it.
    EXPECT_TRUE(container.Resolve<Platform::SignalBus>()->IsDeclared<MainResponseReceived>());
}

}  // namespace
