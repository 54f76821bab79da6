/*
 * Runs the login window from tap to outcome against fakes for the backend and Facebook. A test
 * opens the window, taps a button or calls the authentication service, checks what shows while the
 * request is pending, and then answers or fails it. Frames are played after each step so that
 * panels and animations can settle before the next check. Outcomes are read from the window's
 * view, the panels, the stored login type, the fake's list of calls and the reported state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/managers/AuthenticationManager.h"
#include "platform/device/KeyStore.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/social/FakeSocialClients.h"
#include "storage/records/StorageKeys.h"
#include "tests/backend/BackendHarness.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/authentication/AuthenticationTemplates.h"
#include "ui/screens/authentication/AuthenticationWindowController.h"
#include "ui/screens/panels/NotificationPanelView.h"
#include "ui/screens/panels/PanelTemplates.h"

namespace UiFrameworkTest {
namespace {

using Game::AuthType;
using Game::StorageKeys;
using Game::WindowId;
using Game::Managers::AuthenticationManager;
using Platform::Backend::BackendError;
using Platform::Backend::BackendErrorCode;

// Keeps the ids of requested sounds, in order, and ignores everything else. Both switches always
// read as on, since their setters do nothing.
class RecordingAudio final : public MetaEngine::Audio::IAudioManager<Game::AudioId> {
public:
    bool MusicOn() const override { return true; }
    void SetMusicOn(bool) override {}
    bool SoundsOn() const override { return true; }
    void SetSoundsOn(bool) override {}
    void PlayMusic(Game::AudioId, bool) override {}
    void PlayMusicWithDelay(Game::AudioId, bool, float) override {}
    void PlayMusicWithFade(Game::AudioId, bool, float, std::function<void()>) override {}
    void PlaySound(Game::AudioId id) override { sounds.push_back(id); }
    void StopMusic() override {}
    void StopSound() override {}
    void StopAll() override {}
    std::vector<Game::AudioId> sounds;
};

// The real login window, panels and authentication service; the backend and
// Facebook answer when the test says.
class AuthenticationWindowTest : public FrameworkTest {
protected:
    void BindServices(Platform::Container& c) override {
        // The fixture's own objects are bound, so a test that answers a fake or reads the storage
        // touches the same instance the service uses. Only the authentication service is left for
        // the container to create, which is why SetUp has to resolve it.
        c.Bind<MetaEngine::StorageData::StorageDataManager>(storage);
        c.BindInterfaces<Platform::KeyStore, Platform::IKeyStore>(keys);
        c.BindInterfaces<BackendTest::FakeBackendClient, Platform::Backend::IBackendClient>(client);
        c.BindInterfaces<Platform::Social::FakeFacebookClient, Platform::Social::IFacebookClient>(facebook);
        c.BindInterfaces<RecordingAudio, MetaEngine::Audio::IAudioManager<Game::AudioId>>(audio);
        c.BindInterfacesAndSelf<AuthenticationManager>();
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::Authentication::RegisterAuthenticationModules(modules);
    }
    void SetUp() override {
        // The base goes first because the container must hold the bindings from BindServices
        // before the service can be resolved below.
        FrameworkTest::SetUp();
        Game::Panels::RegisterPanelTemplates();
        Game::Authentication::RegisterAuthenticationTemplate();
        auth = container.Resolve<AuthenticationManager>();
        events += auth->EventAuthenticateComplete.Subscribe([this] { ++completes; });
    }
    void TearDown() override {
        // The callback captures this fixture, so it is dropped before the base starts taking
        // things down.
        events.Clear();
        FrameworkTest::TearDown();
    }

    // Opens the window as the authentication state does (no data: as opened bare).
    Game::AuthenticationWindowView* OpenWindow(std::optional<bool> showButtons) {
        // Three cases: nullopt leaves the pointer null so the window falls back to its default,
        // while true and false are passed on as data.
        std::shared_ptr<MetaEngine::WindowData> data;
        if (showButtons) data = std::make_shared<Game::AuthenticationWindowData>(*showButtons);
        Open(WindowId::AuthenticationWindow, data);
        Seconds(1.5);  // the title and the buttons have sprung in
        auto* window = manager->GetWindowViewById(WindowId::AuthenticationWindow);
        // Null when the window did not open, so callers assert on the result before using it.
        return window ? window->GetGameObject()->GetComponent<Game::AuthenticationWindowView>() : nullptr;
    }
    void Tap(Engine::UI::Button* button) {
        // Corners 0 and 2 lie opposite each other, so their average is the middle of the button:
        // (100, 40) and (300, 120) give (200, 80).
        const auto corners = button->GetGameObject()->GetRectTransform()->GetWorldCorners();
        const Engine::Vector3 world{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
        const Engine::Vector3 p = Engine::UI::RectTransformUtility::WorldToScreenPoint(
            Engine::UI::RectTransformUtility::CameraFor(button->GetGameObject()->GetRectTransform()), world);
        // The tap goes through scripted input at a screen point and does not invoke the button
        // itself. A button that is not active therefore gets no click, which the title-only test
        // depends on.
        script->Tap({p.x, p.y});
        Play(2);
    }
    bool PanelOpen(WindowId id) { return Panels().IsPanelVisible(id); }
    // The message on screen, or "" when no notification panel shows.
    std::string Message() {
        auto* panel = manager->GetAPanelViewById(WindowId::NotificationPanel);
        auto* view = panel ? panel->GetGameObject()->GetComponent<Game::NotificationPanelView>() : nullptr;
        return view && view->NotificationText() ? view->NotificationText()->GetText() : "";
    }
    // Without a panel this returns a default colour, so check Message first to know that the
    // colour belongs to a real message.
    Engine::Color MessageColor() {
        auto* panel = manager->GetAPanelViewById(WindowId::NotificationPanel);
        auto* view = panel ? panel->GetGameObject()->GetComponent<Game::NotificationPanelView>() : nullptr;
        return view && view->NotificationText() ? view->NotificationText()->GetColor() : Engine::Color{};
    }
    // A missing component counts as not shown, and so does one whose parent is inactive.
    static bool Shown(Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
    // A missing transform gives -1, which keeps it apart from one that is really scaled to 0.
    static float Scale(Engine::Transform* t) { return t ? t->LocalScale().x : -1.0f; }

private:
    // Must stay above the storage and the key store: members are initialised in order of
    // declaration and both take their path from it. It is also destroyed after them.
    TestSupport::TempDir dir;

public:  // the table of cases reaches the fakes
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage =
        std::make_shared<MetaEngine::StorageData::StorageDataManager>(dir.Path());
    std::shared_ptr<Platform::KeyStore> keys = std::make_shared<Platform::KeyStore>(dir.Path() + "/keys");
    std::shared_ptr<BackendTest::FakeBackendClient> client = std::make_shared<BackendTest::FakeBackendClient>();
    std::shared_ptr<Platform::Social::FakeFacebookClient> facebook = std::make_shared<Platform::Social::FakeFacebookClient>();
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<AuthenticationManager> auth;
    Engine::CompositeDisposable events;
    int completes = 0;
};

TEST_F(AuthenticationWindowTest, GuestButtonClicksCoversTheScreenAndClosesTheCoverOnSuccess) {
    auto* view = OpenWindow(true);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->GuestButton()));
    EXPECT_TRUE(Shown(view->FacebookButton()));
    EXPECT_FALSE(Shown(view->AppleButton()));
    EXPECT_FALSE(view->SigningIn()->ActiveInHierarchy());
    EXPECT_EQ(State()["authWindow"]["buttons"], true);

    Tap(view->GuestButton());
    ASSERT_EQ(audio->sounds.size(), 1u);
    EXPECT_EQ(audio->sounds[0], Game::AudioId::ButtonClick);
    EXPECT_TRUE(PanelOpen(WindowId::PendingPanel));
    ASSERT_EQ(client->Names(), std::vector<std::string>{"LoginWithDeviceId"});
    EXPECT_TRUE(client->LastDeviceLogin.CreateAccount);
    // The fallback is Google on purpose: reading Guest proves that a value was stored, and that
    // this happened before the backend answered.
    EXPECT_EQ(storage->Get<AuthType>(StorageKeys::kAuthType, AuthType::Google), AuthType::Guest);

    ASSERT_TRUE(client->AnswerNext("LoginWithDeviceId"));
    Seconds(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
    EXPECT_FALSE(PanelOpen(WindowId::NotificationPanel));
}

TEST_F(AuthenticationWindowTest, AFailedButtonLoginShowsTheMessageInRedAndTheButtonsStillWork) {
    struct Case {
        const char* name;
        // Receives the fixture so that each case can settle the request on its own fake.
        std::function<void(AuthenticationWindowTest&)> fail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Facebook",
         [](AuthenticationWindowTest& t) {
             // Starts from an empty result so that being cancelled is the only thing set.
             t.facebook->NextResult = {};
             t.facebook->NextResult.Cancelled = true;
             // The client's initialisation, then the dialog.
             int answered = 0;
             // One try more than needed: two answered requests add up to 2, and an unexpected
             // third would make it 3 and fail the check.
             for (int i = 0; i < 3; ++i) answered += t.facebook->Answer();
             ASSERT_EQ(answered, 2);
         },
         "Link to Facebook Cancelled"},
        {"Guest",
         [](AuthenticationWindowTest& t) {
             BackendError error = BackendError::Make(BackendErrorCode::NotAuthenticated, "Bad device");
             // The code and the text both end up in the message: 401 and "Bad device" give "Error
             // code - 401, Bad device".
             error.HttpCode = 401;
             ASSERT_TRUE(t.client->FailNext("LoginWithDeviceId", error));
         },
         "Authenticate Fail! Error code - 401, Bad device"},
    };
    auto* view = OpenWindow(true);
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any name other than "Guest" picks the Facebook button, so a case for another button
        // needs its own branch here.
        Engine::UI::Button* button = std::string(c.name) == "Guest" ? view->GuestButton() : view->FacebookButton();
        Tap(button);
        // Without this check, the later one that the cover is gone would also pass if it had never
        // opened.
        ASSERT_TRUE(PanelOpen(WindowId::PendingPanel));
        // A failed ASSERT inside the lambda leaves only the lambda; the loop continues with the
        // checks below.
        c.fail(*this);
        Seconds(0.3);  // the cover fades out
        EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
        EXPECT_EQ(Message(), c.message);
        const Engine::Color red = MessageColor();
        EXPECT_FLOAT_EQ(red.r, 1);
        EXPECT_FLOAT_EQ(red.g, 0);
        EXPECT_FLOAT_EQ(red.b, 0);
        EXPECT_TRUE(Shown(view->GuestButton()));
        // The counter lives as long as the test, so it has to stay 0 through every case.
        EXPECT_EQ(completes, 0);
        // Waiting here also keeps this case's message from being read as the next one's.
        Seconds(4);  // the message goes
        EXPECT_FALSE(PanelOpen(WindowId::NotificationPanel));
    }
    // Another try goes through.
    const std::size_t calls = client->Calls.size();
    Tap(view->GuestButton());
    ASSERT_EQ(client->Calls.size(), calls + 1);
    ASSERT_TRUE(client->AnswerNext("LoginWithDeviceId"));
    Seconds(0.3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
}

TEST_F(AuthenticationWindowTest, ALoginAnsweredBeforeTheCoverArrivedStillTakesTheCoverAway) {
    auto* view = OpenWindow(true);
    ASSERT_NE(view, nullptr);
    // The click and the answer within one frame: the cover's template is still on its way.
    view->GuestButton()->EventOnClick.Invoke();
    ASSERT_TRUE(client->AnswerNext("LoginWithDeviceId"));
    // No frame has been played since the click, so the completion event is raised inside
    // AnswerNext itself.
    EXPECT_EQ(completes, 1);
    // Long enough for a cover that arrives late to show itself, so the check below does not pass
    // merely because it is early.
    Seconds(1);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
    // The same for a failure: the message shows and the buttons can be pressed.
    view->GuestButton()->EventOnClick.Invoke();
    ASSERT_TRUE(client->FailNext("LoginWithDeviceId", BackendError::Make(BackendErrorCode::ServiceUnavailable, "x")));
    Seconds(0.5);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
    EXPECT_NE(Message(), "");
    Seconds(4);
    Tap(view->GuestButton());
    // One call each for the success, the failure and this last tap, which is left unanswered. The
    // earlier failure did not leave the button blocked.
    EXPECT_EQ(client->Calls.size(), 3u);
}

TEST_F(AuthenticationWindowTest, TheTitleOnlyLookOffersNothingToPressAndTheTitleStillSpringsIn) {
    // Opened directly because OpenWindow plays 1.5 seconds, and the title's spring would be over
    // before it could be measured.
    Open(WindowId::AuthenticationWindow, std::make_shared<Game::AuthenticationWindowData>(false));
    auto* view = manager->GetWindowViewById(WindowId::AuthenticationWindow)
                     ->GetGameObject()
                     ->GetComponent<Game::AuthenticationWindowView>();
    ASSERT_NE(view, nullptr);
    EXPECT_LT(Scale(view->Title()), 0.2f);
    // Tracks the peak over 60 frames. An animation without overshoot would peak at 1.0 and fail
    // the 1.02 check, although it ends at the same scale.
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        largest = std::max(largest, Scale(view->Title()));
    }
    EXPECT_GT(largest, 1.02f);  // the back-out overshoot
    EXPECT_FLOAT_EQ(Scale(view->Title()), 1.0f);
    EXPECT_FALSE(view->ButtonsContainer()->GetGameObject()->ActiveInHierarchy());
    // Exactly 0 also shows that the container exists, since Scale would give -1 for a missing one.
    EXPECT_EQ(Scale(view->ButtonsContainer()), 0.0f);
    EXPECT_TRUE(view->SigningIn()->ActiveInHierarchy());
    EXPECT_EQ(State()["authWindow"]["buttons"], false);

    // Where the guest button would be, a tap starts nothing.
    Tap(view->GuestButton());
    // A working tap leaves three traces, a request, a click sound and the cover, so all three are
    // checked.
    EXPECT_TRUE(client->Calls.empty());
    EXPECT_TRUE(audio->sounds.empty());
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
}

TEST_F(AuthenticationWindowTest, AStoredLoginThatSucceedsClosesNothingAndShowsNoError) {
    storage->Set(StorageKeys::kAuthType, AuthType::Guest);
    auto* view = OpenWindow(false);
    ASSERT_NE(view, nullptr);
    // The window offers no buttons here, so the login is started on the service directly and no
    // tap is involved.
    auth->GuestAuthenticate();
    ASSERT_TRUE(client->AnswerNext("LoginWithDeviceId"));
    Frame(2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
    EXPECT_FALSE(PanelOpen(WindowId::NotificationPanel));
    EXPECT_FALSE(log.Contains("[error]"));
    EXPECT_FALSE(view->ButtonsShown());
}

TEST_F(AuthenticationWindowTest, AStoredLoginThatIsRejectedBringsTheButtonsInWithTheError) {
    storage->Set(StorageKeys::kAuthType, AuthType::Guest);
    auto* view = OpenWindow(false);
    ASSERT_NE(view, nullptr);
    // Establishes the starting point, so that the buttons showing later can only come from the
    // failure.
    ASSERT_FALSE(view->ButtonsShown());
    auth->GuestAuthenticate();
    BackendError error = BackendError::Make(BackendErrorCode::ServiceUnavailable, "Down for a nap");
    error.HttpCode = 503;
    ASSERT_TRUE(client->FailNext("LoginWithDeviceId", error));
    Frame(2);
    EXPECT_EQ(Message(), "Authenticate Fail! Error code - 503, Down for a nap");
    // A rejected login also removes the stored type, so it is no longer there to be read back.
    EXPECT_FALSE(storage->Has(StorageKeys::kAuthType));
    // The buttons count as shown after two frames, but they are still growing; their full scale is
    // checked only after another second.
    EXPECT_TRUE(view->ButtonsShown());
    EXPECT_FALSE(view->SigningIn()->ActiveInHierarchy());
    Seconds(1);
    EXPECT_FLOAT_EQ(Scale(view->ButtonsContainer()), 1.0f);
    EXPECT_FALSE(Shown(view->AppleButton()));
    EXPECT_EQ(State()["authWindow"]["buttons"], true);

    // The revealed button logs in.
    Seconds(3);
    // Together with the second played above, about four seconds have passed since the failure, the
    // same wait the other tests give the message before tapping again.
    Tap(view->GuestButton());
    EXPECT_TRUE(PanelOpen(WindowId::PendingPanel));
    ASSERT_TRUE(client->AnswerNext("LoginWithDeviceId"));
    Seconds(0.3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(PanelOpen(WindowId::PendingPanel));
}

TEST_F(AuthenticationWindowTest, OpenedWithoutDataTheWindowOffersTheButtons) {
    auto* view = OpenWindow(std::nullopt);
    ASSERT_NE(view, nullptr);
    // Missing data has the same effect as passing true.
    EXPECT_TRUE(view->ButtonsShown());
    EXPECT_TRUE(Shown(view->GuestButton()));
    EXPECT_FLOAT_EQ(Scale(view->ButtonsContainer()), 1.0f);
}

TEST_F(AuthenticationWindowTest, ClosingTheWindowDropsItsSubscriptionsAndItsState) {
    auto* view = OpenWindow(true);
    ASSERT_NE(view, nullptr);
    // Taken while the window is open, so it includes the window's own subscription. Closing must
    // remove exactly that one, for example from 2 to 1, and leave other subscribers alone.
    const std::size_t before = auth->EventAuthenticateFail.SubscriberCount();
    manager->CloseWindowById(WindowId::AuthenticationWindow);
    Seconds(1);
    // The view pointer belongs to the closed window, so it must not be used from here on.
    ASSERT_EQ(manager->GetWindowViewById(WindowId::AuthenticationWindow), nullptr);
    EXPECT_EQ(auth->EventAuthenticateFail.SubscriberCount(), before - 1);
    // The whole entry disappears from the reported state; it does not stay behind with its buttons
    // set to false.
    EXPECT_FALSE(State().contains("authWindow"));
    // A late failure no longer reaches the window.
    auth->AuthenticateFail(std::string("late"));
    // With the window open, two frames are enough for a failure to show its message, as the
    // rejected login test shows, so the same wait is a fair check that nothing appears.
    Frame(2);
    EXPECT_FALSE(PanelOpen(WindowId::NotificationPanel));
}

}  // namespace
}  // namespace UiFrameworkTest
