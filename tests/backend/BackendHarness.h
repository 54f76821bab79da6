/*
 * Gives the backend tests a container filled with storage, state reporters and fakes for the
 * client, the windows and the ads, together with a manual clock and a frame step. The client fake
 * queues each request as a pair of closures, and the test releases one by name, which runs the
 * caller's callback and then the hook event. The harness resets the process-wide clock, dispatcher
 * and observables when it is built and cleans up after itself when destroyed, so keep one alive at
 * a time. The fakes are shared with the container, so a test steers the code by changing their
 * public fields.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/managers/CrossPromoManager.h"
#include "backend/managers/IAdsManagerSetup.h"
#include "backend/records/GameBackendSettings.h"
#include "platform/backend/IBackendClient.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Time.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/NotificationPanelData.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"

namespace BackendTest {

using namespace Platform::Backend;

// A backend client that records every call and answers only when the test says.
class FakeBackendClient final : public IBackendClient {
public:
    // One request. Answer and Fail are both set while it is open; using either one empties both,
    // so a request can end just once.
    struct Call {
        std::string Name;
        std::function<void()> Answer;                                // runs the result callback, then the hook
        std::function<void(const BackendError&)> Fail;               // runs the error callback, or the hook
        // These two flags keep their values after the closures are gone, so a test can still see
        // which callbacks the caller passed.
        bool HasResultCallback = false;
        bool HasErrorCallback = false;
    };
    std::vector<Call> Calls;
    // Each Last field holds the newest request of its kind and is overwritten by the next one.
    // Requests without such a field leave just their name in Calls.
    LoginWithDeviceIdRequest LastDeviceLogin;
    LoginWithFacebookRequest LastFacebookLogin;
    LoginWithAppleRequest LastAppleLogin;
    LinkFacebookAccountRequest LastLink;
    UpdateUserDataRequest LastUserDataUpdate;
    ExecuteFunctionRequest LastFunction;
    UpdatePlayerStatisticsRequest LastStatisticsUpdate;
    GetObjectsRequest LastObjects;
    // Not changed by a login answer; a test that needs a logged-in client sets it.
    bool LoggedIn = false;

    // The results the Answer of each call kind hands over.
    LoginResult NextLogin;
    GetAccountInfoResult NextAccount;
    GetTitleDataResult NextTitleData;
    GetUserDataResult NextUserData;
    GetPlayerStatisticsResult NextStatistics;
    GetUserInventoryResult NextInventory;
    ExecuteFunctionResult NextFunction;

    // Lists answered calls too, in the order they were made, because entries stay in Calls after
    // they are answered.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& c : Calls) names.push_back(c.Name);
        return names;
    }
    // Answers (or fails) the oldest call of that name not answered yet.
    bool AnswerNext(const std::string& name) {
        for (auto& c : Calls) {
            if (c.Name != name || !c.Answer) continue;
            // The closure is taken out and the entry closed before it runs. The callback may send
            // another request, which grows Calls and can move its elements, so c must not be
            // touched after answer().
            auto answer = std::exchange(c.Answer, nullptr);
            c.Fail = nullptr;
            answer();
            return true;
        }
        return false;
    }
    // Works like AnswerNext for the failure path. It returns false when no open call has that
    // name, so wrap it in an assertion where a wrong name should stop the test.
    bool FailNext(const std::string& name, const BackendError& error) {
        for (auto& c : Calls) {
            if (c.Name != name || !c.Fail) continue;
            auto fail = std::exchange(c.Fail, nullptr);
            c.Answer = nullptr;
            fail(error);
            return true;
        }
        return false;
    }
    // A hook report, as the client gives for every completed call.
    void Report(std::shared_ptr<const BackendResult> result, const std::string& name = "Test") {
        // The kind is ResultArrived for failures as well; listeners tell them apart by the result,
        // which may be null.
        EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::ResultArrived, name, std::move(result)});
    }

    // The request is copied at once, but the lambda reads NextLogin when the call is answered, so
    // a test can still set the result after the login was sent. All three login kinds share that
    // field.
    void LoginWithDeviceId(const LoginWithDeviceIdRequest& r, ResultCallback<LoginResult> ok, ErrorCallback err) override {
        LastDeviceLogin = r;
        Record("LoginWithDeviceId", std::move(ok), std::move(err), [this] { return NextLogin; });
    }
    void LoginWithFacebook(const LoginWithFacebookRequest& r, ResultCallback<LoginResult> ok, ErrorCallback err) override {
        LastFacebookLogin = r;
        Record("LoginWithFacebook", std::move(ok), std::move(err), [this] { return NextLogin; });
    }
    void LoginWithApple(const LoginWithAppleRequest& r, ResultCallback<LoginResult> ok, ErrorCallback err) override {
        LastAppleLogin = r;
        Record("LoginWithApple", std::move(ok), std::move(err), [this] { return NextLogin; });
    }
    void LinkFacebookAccount(const LinkFacebookAccountRequest& r, ResultCallback<LinkFacebookAccountResult> ok,
                             ErrorCallback err) override {
        LastLink = r;
        // This result has no Next field, so the answer hands over a default one.
        Record("LinkFacebookAccount", std::move(ok), std::move(err), [] { return LinkFacebookAccountResult{}; });
    }
    void GetAccountInfo(const GetAccountInfoRequest&, ResultCallback<GetAccountInfoResult> ok, ErrorCallback err) override {
        Record("GetAccountInfo", std::move(ok), std::move(err), [this] { return NextAccount; });
    }
    void GetTitleData(const GetTitleDataRequest&, ResultCallback<GetTitleDataResult> ok, ErrorCallback err) override {
        Record("GetTitleData", std::move(ok), std::move(err), [this] { return NextTitleData; });
    }
    void GetUserData(const GetUserDataRequest&, ResultCallback<GetUserDataResult> ok, ErrorCallback err) override {
        Record("GetUserData", std::move(ok), std::move(err), [this] { return NextUserData; });
    }
    void UpdateUserData(const UpdateUserDataRequest& r, ResultCallback<UpdateUserDataResult> ok, ErrorCallback err) override {
        LastUserDataUpdate = r;
        Record("UpdateUserData", std::move(ok), std::move(err), [] { return UpdateUserDataResult{}; });
    }
    void GetPlayerStatistics(const GetPlayerStatisticsRequest&, ResultCallback<GetPlayerStatisticsResult> ok,
                             ErrorCallback err) override {
        Record("GetPlayerStatistics", std::move(ok), std::move(err), [this] { return NextStatistics; });
    }
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& r, ResultCallback<UpdatePlayerStatisticsResult> ok,
                                ErrorCallback err) override {
        LastStatisticsUpdate = r;
        Record("UpdatePlayerStatistics", std::move(ok), std::move(err), [] { return UpdatePlayerStatisticsResult{}; });
    }
    void GetUserInventory(const GetUserInventoryRequest&, ResultCallback<GetUserInventoryResult> ok, ErrorCallback err) override {
        Record("GetUserInventory", std::move(ok), std::move(err), [this] { return NextInventory; });
    }
    void ExecuteFunction(const ExecuteFunctionRequest& r, ResultCallback<ExecuteFunctionResult> ok, ErrorCallback err) override {
        LastFunction = r;
        Record("ExecuteFunction", std::move(ok), std::move(err), [this] { return NextFunction; });
    }
    void GetObjects(const GetObjectsRequest& r, ResultCallback<GetObjectsResult> ok, ErrorCallback err) override {
        LastObjects = r;
        Record("GetObjects", std::move(ok), std::move(err), [] { return GetObjectsResult{}; });
    }
    void GetPlayerSegments(const GetPlayerSegmentsRequest&, ResultCallback<GetPlayerSegmentsResult> ok,
                           ErrorCallback err) override {
        Record("GetPlayerSegments", std::move(ok), std::move(err), [] { return GetPlayerSegmentsResult{}; });
    }
    bool IsLoggedIn() const override { return LoggedIn; }

private:
    // Turns a typed request into an untyped Call: T is the result type and stays hidden in the
    // closures, and make builds the result. No callback runs in here, so the sender always gets
    // control back before its answer comes.
    template <class T, class F>
    void Record(const char* name, ResultCallback<T> ok, ErrorCallback err, F make) {
        Call call;
        call.Name = name;
        call.HasResultCallback = static_cast<bool>(ok);
        call.HasErrorCallback = static_cast<bool>(err);
        call.Answer = [this, name, ok, make] {
            // Built at answer time and shared, so the callback and the hook see the same object.
            // The callback goes first, and the hook is told even if there is no callback.
            auto result = std::make_shared<const T>(make());
            if (ok) ok(*result);
            Report(result, name);
        };
        call.Fail = [this, name, err](const BackendError& error) {
            // An error with a handler goes to that handler, and the hook gets a null result.
            // Without one, the error itself becomes the hook's result, which is how listeners can
            // tell that nobody has dealt with it.
            if (err) {
                err(error);
                Report(nullptr, name);
            } else {
                Report(std::make_shared<const BackendError>(error), name);
            }
        };
        Calls.push_back(std::move(call));
    }
};

// Records what is opened and closed.
class FakeWindowManager final : public MetaEngine::IWindowManager<Game::WindowId> {
public:
    struct Opened {
        Game::WindowId Id;
        std::shared_ptr<MetaEngine::WindowData> Data;
    };
    // Both lists only grow, in opening order, so index 0 is the first panel or window of the test.
    std::vector<Opened> Panels, Windows;
    std::vector<Game::WindowId> ClosedPanels;
    // Ids of panels and windows together. Opening adds an id and closing does not take it out.
    std::set<Game::WindowId> Registered;

    void OpenPanel(Game::WindowId id, std::shared_ptr<MetaEngine::WindowData> data) override {
        Panels.push_back({id, std::move(data)});
        Registered.insert(id);
    }
    // Queued windows are dropped without a trace, so they do not show up in Windows.
    void AddToQueue(MetaEngine::QueueWindowData<Game::WindowId>, bool) override {}
    void OpenWindowByQueue(MetaEngine::QueueWindowData<Game::WindowId>) override {}
    void OpenWindow(Game::WindowId id, std::shared_ptr<MetaEngine::WindowData> data) override {
        Windows.push_back({id, std::move(data)});
        Registered.insert(id);
    }
    void UnregisterPanel(Game::WindowId, MetaEngine::IPanelController<Game::WindowId>*) override {}
    void UnregisterWindow(Game::WindowId, MetaEngine::IWindowController<Game::WindowId>*) override {}
    // True once the id has been opened as a panel or a window, and still true after
    // ClosePanelById; a test that cares about closing looks at ClosedPanels.
    bool IsPanelOpen(Game::WindowId id) const override { return Registered.count(id) != 0; }
    void CloseWindowById(Game::WindowId) override {}
    void CloseAll() override {}
    void CloseAllPanels() override {}
    void CloseAllWindows() override {}
    bool IsScreenRegistered(Game::WindowId id) const override { return Registered.count(id) != 0; }
    bool IsScreenRegistered(Game::WindowId id, MetaEngine::ScreenKind& type) const override {
        // Reported for each id, even one opened as a window or never opened.
        type = MetaEngine::ScreenKind::Panel;
        return Registered.count(id) != 0;
    }
    void LockScreen() override {}
    void UnlockScreen() override {}
    // There are no views behind this fake, so code under test has to cope with null here.
    MetaEngine::APanelView<Game::WindowId>* GetAPanelViewById(Game::WindowId) const override { return nullptr; }
    MetaEngine::AWindowView<Game::WindowId>* GetWindowViewById(Game::WindowId) const override { return nullptr; }
    void ClosePanelById(Game::WindowId id) override { ClosedPanels.push_back(id); }
    bool IsLocked() const override { return false; }
};

// Keeps the arguments of the latest Init and counts the calls, without touching any ads library.
class FakeAdsSetup final : public Game::IAdsManagerSetup {
public:
    int InitCalls = 0;
    // Starts as true, so a false seen after Init must have been passed in.
    bool IsTest = true;
    std::vector<std::string> Ids;
    // Empty until it is set, which separates "never told" from "told false".
    std::optional<bool> NeedToShowAds;
    void Init(Game::IContentRoot*, bool isTest, const std::vector<std::string>& ids) override {
        ++InitCalls;
        IsTest = isTest;
        Ids = ids;
    }
    void SetNeedToShowAds(bool value) override { NeedToShowAds = value; }
};

// A container with the pieces the backend layer takes from the game scene,
// fakes for the outside ones, a manual clock and a frame step.
class Harness {
public:
    // Without fakes the test binds the backend client and its settings itself.
    explicit Harness(bool fakeClient = true) {
        // The process-wide parts are cleared before anything is bound. Timers of an earlier test
        // go first, then the clock is swapped, and the dispatcher is tied to this thread and
        // drained, so leftover work runs before this container has any content.
        Platform::Observable::ResetForTesting();
        _clock = Engine::Time::UseManualClock();
        Engine::MainThreadDispatcher::BindToCurrentThread();
        Engine::MainThreadDispatcher::Drain();
        Container.InstallSignalBus().DeclareSignal<Game::MainResponseReceivedSignal>();
        Container.Bind<MetaEngine::StateReporters>(Reporters);
        Container.Bind<MetaEngine::DataHolder::DataHolderManager>(Holder);
        Container.Bind<MetaEngine::StorageData::StorageDataManager>(Storage);
        // Client and Settings exist as objects either way; without the fakes they are simply not
        // in the container, and changing them has no effect on the code under test.
        if (fakeClient) {
            Container.BindInterfaces<FakeBackendClient, IBackendClient>(Client);
            Container.Bind<Game::GameBackendSettings>(Settings);
        }
        Container.BindInterfaces<FakeWindowManager, MetaEngine::IWindowManager<Game::WindowId>>(Windows);
        Container.BindInterfaces<FakeAdsSetup, Game::IAdsManagerSetup>(Ads);
        Container.Bind<Game::Managers::CrossPromoManager>(CrossPromos);
    }
    ~Harness() {
        // Disposed first, while the clock and the observables its services may use are still in
        // place. The manual clock is taken out last, before _clock lets go of it.
        Container.Dispose();
        Platform::Observable::ResetForTesting();
        Engine::Time::UseClock(nullptr);
    }

    // One frame of `seconds`: main-thread continuations, timers, ticks, late ticks.
    void Frame(double seconds = 1.0 / 60.0) {
        // The clock moves before BeginFrame, so the whole frame sees the new time. Posted work is
        // drained before the timers, and both come before the ticks, so a tick already sees what a
        // reply of this frame has changed.
        _clock->Advance(seconds);
        Engine::Time::BeginFrame();
        Engine::MainThreadDispatcher::Drain();
        Platform::Observable::Update();
        // Before the container is started, a frame still moves time, posted work and timers but
        // ticks nothing.
        if (Container.IsStarted()) {
            Container.Tick();
            Container.LateTick();
        }
    }
    // With the default step, Frames(60) is about one second of game time; zero or less does
    // nothing.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    nlohmann::json State() const {
        // Built anew for each call from an empty object. Reading a key that no reporter has
        // written gives null, so a test cannot tell a missing key from one reported as null.
        nlohmann::json state = nlohmann::json::object();
        Reporters->Report(state);
        return state;
    }
    std::string StorageFolder() const { return _dir.Path(); }

    TestSupport::LogCapture Log;
    // Has to stay above Storage, whose initialiser asks for this path; it is also destroyed later,
    // so the folder outlasts the storage manager.
    TestSupport::TempDir _dir;
    Platform::Container Container;
    std::shared_ptr<MetaEngine::StateReporters> Reporters = std::make_shared<MetaEngine::StateReporters>();
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> Holder =
        std::make_shared<MetaEngine::DataHolder::DataHolderManager>();
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> Storage =
        std::make_shared<MetaEngine::StorageData::StorageDataManager>(_dir.Path());
    // The container holds these same objects, so a test can change or inspect them at any time
    // without resolving anything.
    std::shared_ptr<FakeBackendClient> Client = std::make_shared<FakeBackendClient>();
    std::shared_ptr<FakeWindowManager> Windows = std::make_shared<FakeWindowManager>();
    std::shared_ptr<FakeAdsSetup> Ads = std::make_shared<FakeAdsSetup>();
    std::shared_ptr<Game::GameBackendSettings> Settings = std::make_shared<Game::GameBackendSettings>();
    std::shared_ptr<Game::Managers::CrossPromoManager> CrossPromos = std::make_shared<Game::Managers::CrossPromoManager>();

private:
    // Kept so that Frame can advance the very clock that engine time reads.
    std::shared_ptr<Engine::ManualClock> _clock;
};

}  // namespace BackendTest
