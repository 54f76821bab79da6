#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "platform/engine/ui/widgets/Button.h"
#include "tests/backend/BackendHarness.h"
#include "platform/engine/ui/Text.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/loading/LoadingTemplates.h"
#include "ui/screens/loading/LoadingWindowView.h"

namespace UiFrameworkTest {
namespace {

using Game::WindowId;

class LoadingWindowTest : public FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        c.InstallSignalBus().DeclareSignal<Game::MainResponseReceivedSignal>();
        c.BindInterfaces<BackendTest::FakeBackendClient, Platform::Backend::IBackendClient>(client);
        c.Bind<Game::Managers::LoaderManager>();
        c.Bind<Game::Managers::ServerRequestManager>();
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override { Game::Loading::RegisterLoadingModules(modules); }
    void SetUp() override {
        FrameworkTest::SetUp();
        Game::Loading::RegisterLoadingTemplate();
        loaderManager = container.Resolve<Game::Managers::LoaderManager>();
    }

    Game::LoadingWindowView* OpenWindow() {
        Open(WindowId::LoadingWindow);
        auto* window = manager->GetWindowViewById(WindowId::LoadingWindow);
        return window ? window->GetGameObject()->GetComponent<Game::LoadingWindowView>() : nullptr;
    }
    std::string PercentText(Game::LoadingWindowView* view) {
        Engine::UI::Text* label = view->PercentText();
        return label ? label->GetText() : "<none>";
    }

    std::shared_ptr<Game::Managers::LoaderManager> loaderManager;
    std::shared_ptr<BackendTest::FakeBackendClient> client = std::make_shared<BackendTest::FakeBackendClient>();
};

TEST_F(LoadingWindowTest, TheBarStartsAtZeroAndFollowsEachFractionIn02Seconds) {
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    Frame();
    EXPECT_EQ(view->BarValue(), 0.0f);
    ASSERT_TRUE(view->TargetValue().has_value());
    EXPECT_EQ(*view->TargetValue(), 0.0f);
    EXPECT_EQ(PercentText(view), "0%");

    // The chain of five: 1/5, 1/4, 1/3, 1/2, 1; each reached 0.2 s after it was raised.
    const float expected[] = {0.2f, 0.25f, 1.0f / 3.0f, 0.5f, 1.0f};
    for (int queued = 5, i = 0; queued >= 1; --queued, ++i) {
        SCOPED_TRACE(queued);
        const float before = view->BarValue();
        loaderManager->UpdateProgress(static_cast<float>(queued));
        Seconds(0.1);
        EXPECT_GT(view->BarValue(), before);
        EXPECT_LT(view->BarValue(), expected[i]);
        Seconds(0.15);
        EXPECT_FLOAT_EQ(view->BarValue(), expected[i]);
    }
    EXPECT_EQ(PercentText(view), "100%");
    EXPECT_FLOAT_EQ(State()["loadingBar"].get<float>(), 1.0f);
}

TEST_F(LoadingWindowTest, ANewValueDuringAMoveStartsANewMoveFromWhereTheBarIs) {
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    Frame();
    loaderManager->UpdateProgress(5);  // 0.2
    Seconds(0.1);
    const float midway = view->BarValue();
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 0.2f);

    loaderManager->UpdateProgress(2);  // 0.5
    Frame();
    // One frame of the new move from where the bar was: no jump back to 0, no
    // jump to 0.5 (a frame of 0.2 s out-quad covers 16% of the way).
    const float next = view->BarValue();
    EXPECT_GT(next, midway);
    EXPECT_LT(next, midway + 0.25f * (0.5f - midway));
    Seconds(0.12);  // past where the first move would have ended, before the second's end
    EXPECT_GT(view->BarValue(), 0.2f);
    EXPECT_LT(view->BarValue(), 0.5f);
    Seconds(0.12);
    EXPECT_FLOAT_EQ(view->BarValue(), 0.5f);
}

TEST_F(LoadingWindowTest, AFractionRaisedBeforeTheWindowArrivedIsWhereTheBarGoes) {
    // The loading state asks for the window and starts the chain in one step;
    // the window's template arrives a frame later.
    manager->OpenWindow(WindowId::LoadingWindow);
    loaderManager->UpdateProgress(5);
    Frame();
    auto* window = manager->GetWindowViewById(WindowId::LoadingWindow);
    ASSERT_NE(window, nullptr);
    auto* view = window->GetGameObject()->GetComponent<Game::LoadingWindowView>();
    ASSERT_NE(view, nullptr);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(view->BarValue(), 0.2f);
}

TEST_F(LoadingWindowTest, ClosingTheWindowStopsListening) {
    const std::size_t before = loaderManager->EventUpdateProgress.SubscriberCount();
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(loaderManager->EventUpdateProgress.SubscriberCount(), before + 1);
    manager->CloseWindowById(WindowId::LoadingWindow);
    Seconds(1);
    ASSERT_EQ(manager->GetWindowViewById(WindowId::LoadingWindow), nullptr);
    EXPECT_EQ(loaderManager->EventUpdateProgress.SubscriberCount(), before);
    EXPECT_FALSE(State().contains("loadingBar"));
    loaderManager->UpdateProgress(1);  // nobody left to move
    Frame(2);
}

TEST_F(LoadingWindowTest, AFailedStartUpRequestOffersARetryThatCarriesTheChainOn) {
    auto requests = container.Resolve<Game::Managers::ServerRequestManager>();
    auto bus = container.Resolve<Platform::SignalBus>();
    int received = 0;
    Engine::CompositeDisposable subscriptions;
    subscriptions += requests->EventMainDataReceived.Subscribe([&] { ++received; });
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->RetryButton(), nullptr);
    EXPECT_EQ(view->RetryButton()->GetGameObject()->Name(), "RetryButton");
    requests->ScheduleGettingData();
    Frame();
    EXPECT_FALSE(view->RetryButtonShown());

    const auto down = Platform::Backend::BackendError::Make(Platform::Backend::BackendErrorCode::ServiceUnavailable, "down");
    // Each failing call in turn: the button comes, a tap resends that call
    // (hiding the button), a second failure brings it back, then it succeeds.
    const std::vector<std::string> chain = {"GetAccountInfo", "GetTitleData", "GetUserData", "GetPlayerStatistics",
                                            "GetUserInventory"};
    const float fractions[] = {0.2f, 0.25f, 1.0f / 3.0f, 0.5f, 1.0f};
    std::size_t sent = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(chain[i]);
        Seconds(1.1);  // past the title data's wait
        ASSERT_EQ(client->Calls.size(), ++sent);
        EXPECT_EQ(client->Calls.back().Name, chain[i]);
        EXPECT_FLOAT_EQ(view->BarValue(), fractions[i]);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(client->FailNext(chain[i], down));
            Frame();
            EXPECT_TRUE(view->RetryButtonShown());
            EXPECT_FALSE(view->PercentText()->GetGameObject()->ActiveSelf());  // the button takes its place
            EXPECT_TRUE(requests->StartupRequestFailed());
            Seconds(1.5);
            EXPECT_EQ(client->Calls.size(), sent);  // nothing goes out without the tap
            view->RetryButton()->Press();
            Frame();
            EXPECT_FALSE(view->RetryButtonShown());
            EXPECT_TRUE(view->PercentText()->GetGameObject()->ActiveSelf());
            Seconds(1.1);
            ASSERT_EQ(client->Calls.size(), ++sent);
            EXPECT_EQ(client->Calls.back().Name, chain[i]);
            EXPECT_FLOAT_EQ(view->BarValue(), fractions[i]);  // the fraction does not move back
        }
        ASSERT_TRUE(client->AnswerNext(chain[i]));
        EXPECT_EQ(received, 0);
        bus->Fire<Game::MainResponseReceivedSignal>();  // as the result command does
    }
    EXPECT_EQ(received, 1);
    EXPECT_EQ(requests->QueuedCount(), 0u);
    EXPECT_EQ(sent, 15u);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(view->BarValue(), 1.0f);
    EXPECT_FALSE(view->RetryButtonShown());
    // A tap arriving late, or a stray failure after the chain, sends nothing.
    view->RetryButton()->Press();
    client->Report(std::make_shared<Platform::Backend::BackendError>(down), "GetUserData");
    Frame(3);
    EXPECT_EQ(client->Calls.size(), 15u);
    EXPECT_FALSE(view->RetryButtonShown());
}

}  // namespace
}  // namespace UiFrameworkTest
