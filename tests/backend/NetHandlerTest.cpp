/*
 * Checks how backend results become queued commands, using small command classes that write what
 * they saw into one shared trace. A result reported by the fake client reaches NetHandler through
 * the client's hook, is matched to commands by the full name of its type, waits in a pool, and
 * runs in the late phase of the frame. The fixture binds a mapper with four test commands, starts
 * the container and resets the static state, so a test reads the trace and the counters from zero.
 * The last test leaves the handler aside and checks the game's own mapper for its commands and
 * keys.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/net/NetCommandMapper.h"
#include "backend/net/NetHandler.h"
#include "tests/backend/BackendHarness.h"

namespace {

using namespace BackendTest;
using Game::Net::CommandType;
using Game::Net::INetCommandOf;
using Game::Net::NetHandler;

// What the test commands saw, in order.
std::vector<std::string>& Trace() {
    // One vector lives for the whole process and is shared by the tests here, so the fixture has
    // to clear it before a test compares it.
    static std::vector<std::string> trace;
    return trace;
}

// The handler makes the command objects itself and a test never holds one, so creations and
// injections are counted in statics. SetUp puts them back to zero.
struct Counters {
    static inline int Created = 0;
    static inline int Injected = 0;
};

class AccountCommand final : public INetCommandOf<GetAccountInfoResult> {
public:
    AccountCommand() { ++Counters::Created; }
    void Inject(Platform::Container& container) {
        ++Counters::Injected;
        // Execute looks at this pointer later: if Inject was skipped it is still null and the
        // trace entry gets the ":uninjected" suffix.
        _holder = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
    }
    void Execute(std::shared_ptr<const GetAccountInfoResult> data) override {
        // The entry is plain only when both the signal bus and the holder are present. Comparing
        // with "account:A" therefore proves the injection as well as the data; a null result gives
        // "account:null".
        Trace().push_back("account:" + (data ? data->AccountInfo.PlayerId : std::string("null")) +
                          (SignalBus() && _holder ? "" : ":uninjected"));
    }

private:
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _holder;
};

// Left out of TestMapper on purpose of the order test: it shares its result type with
// AccountCommand, so adding it by hand puts two commands under one key.
class SecondAccountCommand final : public INetCommandOf<GetAccountInfoResult> {
public:
    void Execute(std::shared_ptr<const GetAccountInfoResult>) override { Trace().push_back("second"); }
};

class InventoryCommand final : public INetCommandOf<GetUserInventoryResult> {
public:
    void Execute(std::shared_ptr<const GetUserInventoryResult> data) override {
        // at() throws when "BM" is missing, so a non-null result used here must carry that
        // currency, as the Inventory helper makes sure. A null result is traced as -1.
        Trace().push_back("inventory:" + std::to_string(data ? data->VirtualCurrency.at("BM") : -1));
    }
};

class ThrowingCommand final : public INetCommandOf<GetTitleDataResult> {
public:
    // The exception text is what the logging test searches for in the log, so the two strings must
    // stay alike.
    void Execute(std::shared_ptr<const GetTitleDataResult>) override { throw std::runtime_error("broken title data"); }
};

// Makes the hook fire while the pool runs.
class ReentrantCommand final : public INetCommandOf<GetUserDataResult> {
public:
    void Inject(Platform::Container& container) { _client = container.Resolve<IBackendClient>(); }
    void Execute(std::shared_ptr<const GetUserDataResult>) override {
        Trace().push_back("reentrant");
        // The cast is unchecked and relies on the harness having bound a FakeBackendClient. Report
        // is called from inside Execute, so the hook reaches the handler while its pool is still
        // being run.
        static_cast<FakeBackendClient&>(*_client).Report(std::make_shared<GetAccountInfoResult>());
    }

private:
    std::shared_ptr<IBackendClient> _client;
};

class TestMapper final : public Game::Net::INetCommandMapper {
public:
    std::vector<CommandType>& Commands() override { return _commands; }
    void SetCommands(std::vector<CommandType> commands) override { _commands = std::move(commands); }

private:
    // The list is ready from construction, so this mapper needs no initializing step before the
    // handler reads it.
    std::vector<CommandType> _commands = {CommandType::Of<AccountCommand>(), CommandType::Of<InventoryCommand>(),
                                          CommandType::Of<ThrowingCommand>(), CommandType::Of<ReentrantCommand>()};
};

std::shared_ptr<GetAccountInfoResult> Account(const std::string& id) {
    auto result = std::make_shared<GetAccountInfoResult>();
    result->AccountInfo.PlayerId = id;
    return result;
}
std::shared_ptr<GetUserInventoryResult> Inventory(int bombs) {
    auto result = std::make_shared<GetUserInventoryResult>();
    result->VirtualCurrency["BM"] = bombs;
    return result;
}

// Must match the namespace and name of the result type exactly, because lookups compare this text.
const std::string kAccountKey = "Platform::Backend::GetAccountInfoResult";

class NetHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        // Zeroed before the container starts, so a command made too early, during the start, would
        // show up in the counters.
        Counters::Created = Counters::Injected = 0;
        // Both bindings come before Start. By the time the tests run, the handler has already
        // registered the mapper's commands, as the first test sees from Has.
        _h.Container.BindInterfaces<TestMapper, Game::Net::INetCommandMapper>();
        _h.Container.BindInterfacesAndSelf<NetHandler>();
        _h.Container.Start();
        _net = _h.Container.Resolve<NetHandler>();
    }

    Harness _h;
    std::shared_ptr<NetHandler> _net;
};

TEST_F(NetHandlerTest, KeysAreTheResultTypesFullNamesAndCommandsAreMadeOnTheFirstResult) {
    EXPECT_TRUE(_net->Has(kAccountKey));
    EXPECT_TRUE(_net->Has<AccountCommand>(kAccountKey));
    EXPECT_TRUE(_net->Has("Platform::Backend::GetUserInventoryResult"));
    EXPECT_FALSE(_net->Has<InventoryCommand>(kAccountKey));
    // Has answers from the registered types alone: the queries above have not made a single
    // command object.
    EXPECT_EQ(Counters::Created, 0);

    _h.Client->Report(Account("A"));
    EXPECT_EQ(Counters::Created, 1);
    EXPECT_EQ(Counters::Injected, 1);
    EXPECT_TRUE(Trace().empty());  // queued, not run
    _h.Frame();
    _h.Client->Report(Account("B"));
    _h.Frame();
    EXPECT_EQ(Counters::Created, 1);  // the same object again
    EXPECT_EQ(Trace(), (std::vector<std::string>{"account:A", "account:B"}));
    EXPECT_TRUE(_net->Has<AccountCommand>(kAccountKey));
}

TEST_F(NetHandlerTest, ResultsOfOneFrameRunInArrivalOrderInTheLatePhase) {
    _h.Client->Report(Inventory(4));
    _h.Client->Report(Account("A"));
    _h.Client->Report(Inventory(5));
    EXPECT_EQ(_net->PoolSize(), 3u);
    _net->LateTick();
    // The two inventory results stay on either side of the account one, so the pool keeps arrival
    // order and does not group by key.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"inventory:4", "account:A", "inventory:5"}));
    EXPECT_EQ(_net->PoolSize(), 0u);
}

TEST_F(NetHandlerTest, UnknownResultsAndNoticesAreIgnoredAndANullResultIsStillRun) {
    _h.Client->Report(std::make_shared<GetPlayerSegmentsResult>());
    // A notice that a request was sent passes through the same event but has no result, so nothing
    // may be queued for it.
    _h.Client->EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::RequestSent, "GetAccountInfo", nullptr});
    EXPECT_EQ(_net->PoolSize(), 0u);
    EXPECT_EQ(Counters::Created, 0);

    // Calling Invoke directly goes past the hook. A null result has no type to compare with the
    // awaited one, so the command is still queued and has to cope with null itself.
    _net->Invoke(kAccountKey, nullptr);
    _net->LateTick();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"account:null"}));
    EXPECT_TRUE(_h.Log.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(NetHandlerTest, AThrowingCommandIsLoggedAndTheOthersStillRun) {
    _h.Client->Report(Account("A"));
    _h.Client->Report(std::make_shared<GetTitleDataResult>());
    _h.Client->Report(Inventory(1));
    _net->LateTick();
    // The failing command stood between these two, so the second entry shows that the loop went on
    // after the exception.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"account:A", "inventory:1"}));
    EXPECT_TRUE(_h.Log.Contains("broken title data"));
    EXPECT_EQ(_net->PoolSize(), 0u);
    _net->LateTick();  // nothing is retried
    EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(NetHandlerTest, AResultArrivingWhileThePoolRunsIsDropped) {
    _h.Client->Report(std::make_shared<GetUserDataResult>());
    // The account result reported from inside the running command would have left an "account:"
    // entry if it had been accepted. The second LateTick below shows that it was not put off to a
    // later frame either.
    _net->LateTick();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"reentrant"}));
    EXPECT_TRUE(_h.Log.Contains("Can`t add command because pool is locked"));
    _net->LateTick();
    EXPECT_EQ(Trace().size(), 1u);
}

TEST_F(NetHandlerTest, CommandsOfOneKeyStandInReverseRegistrationOrder) {
    // No key is given, so it is taken from the command's own result type. The command added last
    // runs first, ahead of the one from the mapper.
    _net->Add<SecondAccountCommand>();
    EXPECT_TRUE(_net->Has<SecondAccountCommand>(kAccountKey));
    _h.Client->Report(Account("A"));
    _net->LateTick();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"second", "account:A"}));
}

TEST_F(NetHandlerTest, AResultOfTheWrongTypeSkipsTheCommandWithTheMessage) {
    // Inventory commands registered under a key whose results are account infos.
    _net->Add(CommandType::Of<InventoryCommand>(), Game::Net::ArgumentTypeOf<GetPlayerStatisticsResult>());
    // The type is checked when the result comes in, not when the pool runs, so the pool stays
    // empty. The message names the type the command waits for, not the one the key stands for.
    _net->Invoke("Platform::Backend::GetPlayerStatisticsResult", Account("A"));
    EXPECT_EQ(_net->PoolSize(), 0u);
    EXPECT_TRUE(_h.Log.Contains(
        "Wrong argument type, waiting type = Platform::Backend::GetUserInventoryResult, incoming type = "
        "Platform::Backend::GetAccountInfoResult"));
}

TEST_F(NetHandlerTest, RemoveDropsTheWholeKeyAndDisposeStopsListening) {
    _net->Add<SecondAccountCommand>();
    _net->Remove<InventoryCommand>(kAccountKey);  // any type: the key goes
    EXPECT_FALSE(_net->Has(kAccountKey));
    _h.Client->Report(Account("A"));
    EXPECT_EQ(_net->PoolSize(), 0u);

    // Leaves one command waiting so that Dispose has something to clear. The fixture's shared
    // pointer keeps the handler alive, which lets the test question it after the container is
    // disposed.
    _h.Client->Report(Inventory(2));
    _h.Container.Dispose();
    EXPECT_EQ(_net->PoolSize(), 0u);
    EXPECT_EQ(_h.Client->EventCallProcessed.SubscriberCount(), 0u);
    EXPECT_FALSE(_net->Has("Platform::Backend::GetUserInventoryResult"));
}

TEST(NetCommandMapperTest, ListsTheGamesCommandsInOrder) {
    Game::Net::NetCommandMapper mapper;
    mapper.Initialize();
    std::vector<std::string> names, keys;
    // Names and keys are collected in step, so entry i of one list belongs to entry i of the
    // other. A new command needs a line in both expectations, at the same position.
    for (const auto& type : mapper.Commands()) {
        names.push_back(type.FullName);
        keys.push_back(type.Argument.FullName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Game::Commands::GetAccountInfoResultCommand",
                                               "Game::Commands::GetPlayerStatisticsResultCommand",
                                               "Game::Commands::GetTitleDataResultCommand",
                                               "Game::Commands::GetUserDataResultCommand",
                                               "Game::Commands::GetUserInventoryResultCommand",
                                               "Game::Commands::BackendErrorCommand"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"Platform::Backend::GetAccountInfoResult",
                                              "Platform::Backend::GetPlayerStatisticsResult",
                                              "Platform::Backend::GetTitleDataResult",
                                              "Platform::Backend::GetUserDataResult",
                                              "Platform::Backend::GetUserInventoryResult",
                                              "Platform::Backend::BackendError"}));
}

}  // namespace
