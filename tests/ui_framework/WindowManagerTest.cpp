/*
 * Checks how the window manager opens, stacks, hides and removes windows, popups and panels, using
 * simple test screens in place of real ones. A request passes through template loading,
 * registration with a layer and showing, and the tests step through it frame by frame because a
 * template arrives a frame after the request. One window and one popup are active at a time; a
 * covered popup waits in the history, and held-back requests wait in a queue. The tests compare
 * the layers' state, the controllers' counters, the log and the JSON report, which must agree with
 * each other.
 */
#include <algorithm>
#include <functional>

#include "tests/ui_framework/FrameworkFixture.h"

namespace UiFrameworkTest {
namespace {

using Game::WindowId;

class WindowManagerTest : public FrameworkTest {
protected:
    // The two numbers are the lengths of the opening and closing animations in seconds. The popups
    // thus lock input for 0.3 s when they open and 0.25 s when they close, while the full windows
    // are registered without such times.
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterScreen(WindowId::LobbyWindow, Kind::Window);
        RegisterScreen(WindowId::GameWindow, Kind::Window);
        RegisterScreen(WindowId::SettingsWindow, Kind::Popup, 0.3f, 0.25f);
        RegisterScreen(WindowId::DailyRewardWindow, Kind::Popup, 0.3f, 0.25f);
        RegisterScreen(WindowId::LoadingWindow, Kind::Window);
    }
    // Opens and waits out the opening animation's lock.
    void OpenAndSettle(WindowId id, std::shared_ptr<MetaEngine::WindowData> data = nullptr) {
        Open(id, std::move(data));
        // Half a second is longer than the 0.3 s opening registered in SetUp.
        Seconds(0.5);
    }
    // The wait covers the 0.25 s closing animation and the 0.1 s after which the backdrop goes
    // off.
    void CloseAndSettle(WindowId id) {
        manager->CloseWindowById(id);
        Seconds(0.5);
    }
    // Turns the history into names in its own order, so that a failed comparison prints something
    // readable.
    std::vector<std::string> HistoryNames() {
        std::vector<std::string> names;
        for (auto* screen : Windows().History()) names.emplace_back(Game::ToString(screen->WindowId()));
        return names;
    }
};

TEST_F(WindowManagerTest, PopupOverPopupGoesToTheHistoryAndComesBackOnClose) {
    OpenAndSettle(WindowId::LobbyWindow);
    OpenAndSettle(WindowId::SettingsWindow);
    // The pointer is kept to prove later that the popup comes back with the same controller, not
    // with a new one.
    TestScreenController* settings = ControllerOf(WindowId::SettingsWindow);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->shows, 1);

    OpenAndSettle(WindowId::DailyRewardWindow);
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::DailyRewardWindow));
    EXPECT_EQ(Windows().ActiveWindow(), Window(WindowId::LobbyWindow));
    // The first popup moves to the history when the second one covers it; the window below is not
    // part of the history.
    EXPECT_EQ(HistoryNames(), std::vector<std::string>{"SettingsWindow"});
    // The settings popup is only deactivated: still registered, same controller, hidden once.
    ASSERT_NE(Window(WindowId::SettingsWindow), nullptr);
    EXPECT_FALSE(Window(WindowId::SettingsWindow)->ScreenObject()->ActiveSelf());
    EXPECT_EQ(settings->hides, 1);
    nlohmann::json state = State();
    EXPECT_EQ(state["window"], "LobbyWindow");
    EXPECT_EQ(state["popup"], "DailyRewardWindow");
    EXPECT_EQ(state["history"], nlohmann::json::array({"SettingsWindow"}));

    CloseAndSettle(WindowId::DailyRewardWindow);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
    EXPECT_EQ(Engine::GameObject::Find("DailyRewardWindow"), nullptr);
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::SettingsWindow));
    // The popup leaves the history as it returns. An entry left behind would bring it up again
    // after it is closed.
    EXPECT_TRUE(Windows().History().empty());  // no second history entry
    EXPECT_TRUE(Window(WindowId::SettingsWindow)->ScreenObject()->ActiveSelf());
    EXPECT_EQ(ControllerOf(WindowId::SettingsWindow), settings);
    EXPECT_EQ(settings->shows, 2);  // shown again with the data it holds
    EXPECT_TRUE(BackdropOn());
}

// Asking for a popup that already waits in the history swaps it with the active one. Its old entry
// must go at that moment, or the popup would be both active and waiting.
TEST_F(WindowManagerTest, OpeningAPopupThatWaitsOnTheHistoryBringsItUpOnce) {
    OpenAndSettle(WindowId::SettingsWindow);
    OpenAndSettle(WindowId::DailyRewardWindow);
    ASSERT_EQ(HistoryNames(), std::vector<std::string>{"SettingsWindow"});
    OpenAndSettle(WindowId::SettingsWindow);
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::SettingsWindow));
    EXPECT_EQ(HistoryNames(), std::vector<std::string>{"DailyRewardWindow"});
    CloseAndSettle(WindowId::SettingsWindow);
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::DailyRewardWindow));
    // Closing settings brought the daily reward back and used up the last entry, so no trace of
    // the first settings entry remains.
    EXPECT_TRUE(Windows().History().empty());
}

TEST_F(WindowManagerTest, FullWindowReplacesThePreviousOneWhileTheActivePopupStays) {
    OpenAndSettle(WindowId::LobbyWindow);
    OpenAndSettle(WindowId::SettingsWindow);
    Engine::GameObject* lobby = Window(WindowId::LobbyWindow)->ScreenObject();
    // A weak reference can be asked whether the object still exists after the window is replaced;
    // the plain pointer would be dangling by then.
    Engine::WeakRef<Engine::GameObject> lobbyRef = lobby;

    OpenAndSettle(WindowId::GameWindow);
    EXPECT_FALSE(lobbyRef.IsAlive());
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::LobbyWindow));
    EXPECT_EQ(Windows().ActiveWindow(), Window(WindowId::GameWindow));
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::SettingsWindow));
    EXPECT_TRUE(Window(WindowId::SettingsWindow)->ScreenObject()->ActiveInHierarchy());
    EXPECT_TRUE(BackdropOn());
    // The popups still draw above the new window.
    Engine::Transform* popupLayer = layers.Popups->GetTransform();
    Engine::Transform* game = Window(WindowId::GameWindow)->ScreenObject()->GetTransform();
    EXPECT_EQ(game->Parent(), layers.Windows->GetTransform());
    EXPECT_GT(popupLayer->GetSiblingIndex(), game->GetSiblingIndex());
}

// An id that is already registered keeps its instance and its first data. A caller who wants new
// data shown has to close the screen first.
TEST_F(WindowManagerTest, ReopeningARegisteredIdShowsTheExistingScreenAndIgnoresTheNewData) {
    OpenAndSettle(WindowId::SettingsWindow, std::make_shared<TestData>("first"));
    TestScreenController* controller = ControllerOf(WindowId::SettingsWindow);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->Data(), nullptr);
    EXPECT_EQ(controller->Data()->Value, "first");

    // Cleared so that the message checked below must come from the second request.
    log.Clear();
    OpenAndSettle(WindowId::SettingsWindow, std::make_shared<TestData>("second"));
    EXPECT_EQ(built[static_cast<int>(WindowId::SettingsWindow)], 1);
    EXPECT_EQ(ControllerOf(WindowId::SettingsWindow), controller);
    EXPECT_EQ(controller->Data()->Value, "first");
    // The show count stays at 1 because the popup was already in front and was not shown again.
    EXPECT_EQ(controller->shows, 1);
    EXPECT_TRUE(log.Contains("[ActivePopup] The requested WindowId (SettingsWindow) is already open! "));

    OpenAndSettle(WindowId::LobbyWindow);
    log.Clear();
    OpenAndSettle(WindowId::LobbyWindow);
    EXPECT_TRUE(log.Contains("[ActiveWindow] The requested WindowId (LobbyWindow) is already open! "));
    EXPECT_EQ(built[static_cast<int>(WindowId::LobbyWindow)], 1);
}

TEST_F(WindowManagerTest, CloseAllEmptiesTheRegistryTheHistoryAndTheQueue) {
    RegisterScreen(WindowId::PendingPanel, Kind::Panel);
    OpenAndSettle(WindowId::LobbyWindow);
    OpenAndSettle(WindowId::SettingsWindow);
    OpenAndSettle(WindowId::DailyRewardWindow);
    manager->OpenPanel(WindowId::PendingPanel);
    // With false the entry just waits in the queue. The loading window must not be built before or
    // after CloseAll.
    manager->AddToQueue({WindowId::LoadingWindow, nullptr}, false);
    Frame();
    ASSERT_EQ(Windows().History().size(), 1u);
    ASSERT_EQ(Windows().Queue().size(), 1u);
    ASSERT_TRUE(manager->IsPanelOpen(WindowId::PendingPanel));
    const std::size_t created = moduleManager->CreatedCount();
    // Lobby, settings, daily reward and the panel have a controller each. The queued window has
    // none, because a controller is taken when a screen is built.
    ASSERT_EQ(created, 4u);

    manager->CloseAll();
    // The history, the queue and the active screens are cleared within the call itself. The
    // registrations are checked after the next frame.
    EXPECT_TRUE(Windows().History().empty());
    EXPECT_TRUE(Windows().Queue().empty());
    EXPECT_EQ(Windows().ActiveWindow(), nullptr);
    EXPECT_EQ(Windows().ActivePopup(), nullptr);
    Frame();
    EXPECT_FALSE(Windows().HasRegisteredScreens());
    EXPECT_FALSE(Panels().HasRegisteredScreens());
    EXPECT_FALSE(manager->HasRegisteredScreens());
    // Every instance is gone, the popup that waited on the history too.
    for (const char* name : {"LobbyWindow", "SettingsWindow", "DailyRewardWindow", "PendingPanel"})
        EXPECT_EQ(Engine::GameObject::Find(name), nullptr) << name;
    // Each controller has gone back to the pool, including the one of the popup that was hidden in
    // the history.
    EXPECT_EQ(moduleManager->PoolCount<TestScreenController>(), created);
    // The backdrop goes off 0.1 s after the last popup, so it is checked after 0.2 s.
    Seconds(0.2);
    EXPECT_FALSE(BackdropOn());
    EXPECT_EQ(built[static_cast<int>(WindowId::LoadingWindow)], 0);  // the queue was dropped, not opened
}

TEST_F(WindowManagerTest, HidingTheLastWindowLeavesNoActiveWindow) {
    OpenAndSettle(WindowId::LobbyWindow);
    CloseAndSettle(WindowId::LobbyWindow);
    EXPECT_EQ(Windows().ActiveWindow(), nullptr);
    EXPECT_FALSE(manager->HasRegisteredScreens());
    EXPECT_EQ(State()["window"], nullptr);
}

TEST_F(WindowManagerTest, APanelIsParentedByItsPriorityOrToTheLayerWithoutAnEntry) {
    struct Case {
        WindowId id;
        MetaEngine::PanelPriority priority;
        const char* parent;
    };
    const Case cases[] = {
        {WindowId::PendingPanel, MetaEngine::PanelPriority::Hud, "HudPanels"},
        {WindowId::NotificationPanel, MetaEngine::PanelPriority::Overlay, "OverlayPanels"},
        {WindowId::CrossPromoPanel, MetaEngine::PanelPriority::None, "PanelsLayer"},
    };
    // Only Hud and Overlay have entries; an emptied lookup is rebuilt from the list.
    Panels().priorityLayers.Reset();
    for (const Case& c : cases) RegisterScreen(c.id, Kind::Panel, 0, 0, c.priority);
    for (const Case& c : cases) manager->OpenPanel(c.id);
    Frame();
    for (const Case& c : cases) {
        auto* view = manager->GetAPanelViewById(c.id);
        ASSERT_NE(view, nullptr) << Game::ToString(c.id);
        EXPECT_EQ(view->GetTransform()->Parent()->GetGameObject()->Name(), c.parent) << Game::ToString(c.id);
        EXPECT_TRUE(manager->IsPanelOpen(c.id));
    }
    EXPECT_FALSE(manager->IsLocked());  // panels open without a lock
    // The panels are reported in the order in which they were opened.
    EXPECT_EQ(State()["panels"],
              nlohmann::json::array({"PendingPanel", "NotificationPanel", "CrossPromoPanel"}));

    // Without the list's Overlay entry, an overlay panel goes to the layer itself.
    manager->CloseAllPanels();
    Frame();
    // Removes the last list entry, which is the one for Overlay. The lookup has to be reset as
    // well, or it would still answer from the old list.
    Panels().priorityLayers.paraLayers.pop_back();
    Panels().priorityLayers.Reset();
    manager->OpenPanel(WindowId::NotificationPanel);
    Frame();
    ASSERT_NE(manager->GetAPanelViewById(WindowId::NotificationPanel), nullptr);
    EXPECT_EQ(manager->GetAPanelViewById(WindowId::NotificationPanel)->GetTransform()->Parent(),
              layers.Panels->GetTransform());
}

TEST_F(WindowManagerTest, InputIsLockedForExactlyTheClosingAnimationsLength) {
    struct Case {
        WindowId id;
        float out;
    };
    // Both popups open without an animation, so the lock measured here belongs to the closing
    // alone.
    RegisterScreen(WindowId::PatternCompleteWindow, Kind::Popup, 0, 0);
    RegisterScreen(WindowId::PatternSettingsWindow, Kind::Popup, 0, 0.5f);
    for (const Case& c : {Case{WindowId::PatternCompleteWindow, 0.0f}, Case{WindowId::PatternSettingsWindow, 0.5f}}) {
        SCOPED_TRACE(std::string(Game::ToString(c.id)));
        Open(c.id);
        EXPECT_FALSE(manager->IsLocked());  // no opening animation: no lock
        Engine::WeakRef<Engine::GameObject> object = Window(c.id)->ScreenObject();
        const double start = Engine::Time::time();
        manager->CloseWindowById(c.id);
        // Without a closing animation the screen is hidden inside the call and no lock is set, but
        // the object itself is destroyed in the following frame.
        if (c.out == 0) {
            EXPECT_FALSE(manager->IsLocked());
            EXPECT_FALSE(Window(c.id)->IsVisible());  // hidden at once
            Frame();
            EXPECT_FALSE(object.IsAlive());
            continue;
        }
        EXPECT_TRUE(manager->IsLocked());
        // The lock works by switching the raycaster off, so pointer input finds no target until it
        // is switched on again.
        EXPECT_FALSE(raycaster->IsEnabled());
        EXPECT_TRUE(State()["locked"].get<bool>());
        // Locked on every frame before the animation's end, unlocked on the first at or after it.
        int frames = 0;
        // Checks the lock before each step. The loop ends on the first frame at or after 0.5 s,
        // which is also the frame that must have removed the lock and the screen.
        while (Engine::Time::time() < start + c.out) {
            ASSERT_TRUE(manager->IsLocked()) << "at " << Engine::Time::time() - start;
            ASSERT_TRUE(Window(c.id) && Window(c.id)->IsVisible());
            Frame();
            // Ends the test if the clock does not reach the limit within the expected number of
            // frames, instead of looping on.
            ASSERT_LT(++frames, 40);
        }
        EXPECT_GE(Engine::Time::time() - start, c.out);
        // The end can be late by less than one frame, since time moves in whole frames.
        EXPECT_LT(Engine::Time::time() - start, c.out + kFrame);
        EXPECT_FALSE(manager->IsLocked());
        EXPECT_TRUE(raycaster->IsEnabled());
        EXPECT_EQ(Window(c.id), nullptr);
        EXPECT_FALSE(object.IsAlive());
    }
}

TEST_F(WindowManagerTest, OpeningAWindowWithAnAnimationLocksInputForItsLength) {
    Open(WindowId::SettingsWindow);  // the template arrives in this frame
    const double shown = Engine::Time::time();
    // Takes the length from the view because 0.3f as a double is slightly more than 0.3. The loop
    // limit then matches the value that the manager works with.
    const double length = manager->GetWindowViewById(WindowId::SettingsWindow)->AnimationInDuration();
    EXPECT_FLOAT_EQ(static_cast<float>(length), 0.3f);
    int frames = 0;
    while (Engine::Time::time() < shown + length) {
        ASSERT_TRUE(manager->IsLocked()) << Engine::Time::time() - shown;
        Frame();
        ASSERT_LT(++frames, 40);
    }
    EXPECT_FALSE(manager->IsLocked());
    EXPECT_LT(Engine::Time::time() - shown, length + kFrame);
}

TEST_F(WindowManagerTest, TheBackdropStaysWhileAnotherPopupIsActiveAndGoesOffATenthOfASecondAfterTheLast) {
    OpenAndSettle(WindowId::LobbyWindow);
    EXPECT_FALSE(BackdropOn());
    OpenAndSettle(WindowId::SettingsWindow);
    EXPECT_TRUE(BackdropOn());
    OpenAndSettle(WindowId::DailyRewardWindow);
    EXPECT_TRUE(BackdropOn());

    // Closing the daily reward brings the settings back: the backdrop never goes off.
    manager->CloseWindowById(WindowId::DailyRewardWindow);
    // Looks at each frame, since a gap of a single frame between the two popups would go unnoticed
    // in a check made after everything has settled.
    for (int i = 0; i < 40; ++i) {
        Frame();
        ASSERT_TRUE(BackdropOn()) << "frame " << i;
    }
    ASSERT_EQ(Windows().ActivePopup(), Window(WindowId::SettingsWindow));

    // Closing the last popup: on until 0.1 s after it is hidden, then off.
    manager->CloseWindowById(WindowId::SettingsWindow);
    // Steps to the first frame without an active popup. The limit turns a popup that does not
    // close into a failed assertion instead of an endless loop.
    for (int i = 0; i < 40 && Windows().ActivePopup(); ++i) Frame();
    ASSERT_EQ(Windows().ActivePopup(), nullptr);
    const double hidden = Engine::Time::time();
    EXPECT_TRUE(BackdropOn());
    for (int i = 0; i < 20; ++i) {
        Frame();
        // Before the delay has passed the backdrop must still be on. The first frame at or past it
        // may be late by less than one frame, and the loop stops there for the final check.
        if (Engine::Time::time() < hidden + MetaEngine::WindowParaLayer::kUpdateDelay) {
            ASSERT_TRUE(BackdropOn()) << Engine::Time::time() - hidden;
        } else {
            EXPECT_LT(Engine::Time::time() - hidden, MetaEngine::WindowParaLayer::kUpdateDelay + kFrame);
            break;
        }
    }
    EXPECT_FALSE(BackdropOn());
}

TEST_F(WindowManagerTest, TheSecondOpeningOfAScreenReusesThePooledController) {
    OpenAndSettle(WindowId::SettingsWindow, std::make_shared<TestData>("one"));
    TestScreenController* first = ControllerOf(WindowId::SettingsWindow);
    ASSERT_NE(first, nullptr);
    CloseAndSettle(WindowId::SettingsWindow);
    // Closing returns the controller to the pool, where the next screen of the same type finds it.
    EXPECT_EQ(moduleManager->PoolCount<TestScreenController>(), 1u);

    OpenAndSettle(WindowId::SettingsWindow, std::make_shared<TestData>("two"));
    EXPECT_EQ(built[static_cast<int>(WindowId::SettingsWindow)], 2);  // a new instance...
    EXPECT_EQ(ControllerOf(WindowId::SettingsWindow), first);         // ...with the same controller
    EXPECT_EQ(first->Data()->Value, "two");
    // The pooled controller subscribes again at each opening, so two openings give two
    // subscriptions.
    EXPECT_EQ(first->subscribes, 2);
    EXPECT_EQ(moduleManager->CreatedCount(), 1u);

    // Two screens at once need two controllers.
    OpenAndSettle(WindowId::LobbyWindow);
    // The first controller is in use again and the pool is empty, so the second screen needs a
    // newly created one.
    EXPECT_NE(ControllerOf(WindowId::LobbyWindow), first);
    EXPECT_EQ(moduleManager->CreatedCount(), 2u);
}

TEST_F(WindowManagerTest, QueuedWindowsOpenOneAfterAnotherAfterAMillisecond) {
    manager->AddToQueue({WindowId::LobbyWindow, std::make_shared<TestData>("queued")}, false);
    manager->AddToQueue({WindowId::SettingsWindow, nullptr}, false);
    // Three frames pass without anything being built: the queued entries wait until the queue is
    // started.
    Frame(3);
    EXPECT_EQ(built[static_cast<int>(WindowId::LobbyWindow)], 0);
    manager->OpenWindowByQueue();
    Frame(3);
    ASSERT_EQ(Windows().ActiveWindow(), Window(WindowId::LobbyWindow));
    EXPECT_EQ(ControllerOf(WindowId::LobbyWindow)->Data()->Value, "queued");
    // Starting the queue opened the lobby alone. The settings wait until the lobby is closed.
    EXPECT_EQ(Windows().Queue().size(), 1u);
    // Hiding a window with an empty history opens the next queued one.
    CloseAndSettle(WindowId::LobbyWindow);
    EXPECT_EQ(Windows().ActivePopup(), Window(WindowId::SettingsWindow));
    EXPECT_TRUE(Windows().Queue().empty());
}

TEST_F(WindowManagerTest, MisuseIsLoggedWithItsPrefixAndChangesNothing) {
    OpenAndSettle(WindowId::LobbyWindow);
    auto* lobby = Window(WindowId::LobbyWindow);
    log.Clear();
    Windows().RegisterScreen(WindowId::LobbyWindow, lobby);
    Windows().UnregisterScreen(WindowId::GameWindow, lobby);
    Windows().ShowScreenById(WindowId::GameWindow, true);
    Windows().HideScreenById(WindowId::GameWindow);
    // A screen without a window view is reported as an error, yet its object is still moved under
    // the window layer, as the last check shows.
    Windows().SetContainer(nullptr, Engine::GameObject::CreateUI("Stray")->GetTransform());
    const std::vector<std::string> expected = {
        "[AUILayerController] Screen controller already registered for id: LobbyWindow",
        "[AUILayerController] Screen controller not registered for id: GameWindow",
        "[AUILayerController] Screen ID GameWindow not registered to this layer!",
        "[AUILayerController] Could not hide Screen ID GameWindow as it is not registered to this layer!",
        "[WindowUILayer] Screen Stray is not a Window!",
    };
    // Compares the whole list of errors, so it also checks their order and that no further error
    // was logged.
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error), expected);
    EXPECT_EQ(Windows().RegisteredCount(), 1u);
    EXPECT_EQ(Windows().ActiveWindow(), lobby);
    EXPECT_EQ(Engine::GameObject::Find("Stray")->GetTransform()->Parent(), layers.Windows->GetTransform());
}

// The second request is not recognised as a repeat, because a screen is registered when its
// template arrives. Both copies are therefore built, and the layer refuses the second one.
TEST_F(WindowManagerTest, TwoOpensBeforeTheTemplateArrivesKeepOneInstance) {
    manager->OpenWindow(WindowId::LobbyWindow);
    manager->OpenWindow(WindowId::LobbyWindow);
    Frame();
    EXPECT_EQ(built[static_cast<int>(WindowId::LobbyWindow)], 2);
    EXPECT_TRUE(log.Contains("[AUILayerController] Screen controller already registered for id: LobbyWindow"));
    // Gives the refused copy a further frame to be destroyed before the instances are counted.
    Frame();
    int lobbies = 0;
    // Counts the children by name because a search by name would return one match and could not
    // reveal a second.
    for (Engine::Transform* child : layers.Windows->GetTransform()->Children())
        if (child->GetGameObject()->Name() == "LobbyWindow") ++lobbies;
    EXPECT_EQ(lobbies, 1);
    EXPECT_EQ(moduleManager->CreatedCount(), 1u);  // the copy took no controller
}

TEST_F(WindowManagerTest, AScreenClosedBeforeItsTemplateArrivesIsClosedOnArrival) {
    RegisterScreen(WindowId::PendingPanel, Kind::Panel);
    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"window", [&] { manager->CloseWindowById(WindowId::LobbyWindow); }},
        {"close all", [&] { manager->CloseAll(); }},
    };
    // Each way of closing runs while both requests are still under way. A screen left over from
    // the first round would show up in the second, as both use the same ids.
    for (const Case& c : cases) {
        manager->OpenWindow(WindowId::LobbyWindow);
        manager->OpenPanel(WindowId::PendingPanel);
        c.close();
        manager->ClosePanelById(WindowId::PendingPanel);
        Seconds(0.5);
        EXPECT_FALSE(manager->IsScreenRegistered(WindowId::LobbyWindow)) << c.what;
        EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel)) << c.what;
        EXPECT_FALSE(manager->IsScreenRegistered(WindowId::PendingPanel)) << c.what;
    }
    // Opened again after such a close, the newest request holds.
    manager->OpenPanel(WindowId::PendingPanel);
    manager->ClosePanelById(WindowId::PendingPanel);
    manager->OpenPanel(WindowId::PendingPanel);
    Seconds(0.5);
    EXPECT_TRUE(manager->IsPanelOpen(WindowId::PendingPanel));
}

TEST_F(WindowManagerTest, AMissingTemplateNeverCallsBackAndLaterOpensStillWork) {
    // No template is registered for this id. The request ends without a screen, and it must not
    // hold up the next one.
    manager->OpenWindow(WindowId::AuthenticationWindow);
    Frame(3);
    EXPECT_FALSE(manager->IsScreenRegistered(WindowId::AuthenticationWindow));
    OpenAndSettle(WindowId::LobbyWindow);
    EXPECT_EQ(Windows().ActiveWindow(), Window(WindowId::LobbyWindow));
}

TEST_F(WindowManagerTest, AModuleWithoutAControllerIsSkippedAndAViewWithoutControllersNeverShows) {
    // The last argument adds a module without a controller next to the normal one, which must go
    // on working.
    RegisterScreen(WindowId::ImportPanel, Kind::Panel, 0, 0, MetaEngine::PanelPriority::None, true);
    manager->OpenPanel(WindowId::ImportPanel);
    Frame();
    EXPECT_TRUE(log.Contains("Skip controller for view ImportPanel"));
    EXPECT_TRUE(manager->IsPanelOpen(WindowId::ImportPanel));  // the other module still works

    // A template whose only module has no controller is registered but never shown.
    Engine::AssetCatalog::RegisterTemplate("PendingPanel", [](Engine::Transform* parent) {
        Engine::GameObject* root = Engine::GameObject::CreateUI("PendingPanel", parent);
        root->AddComponent<Game::PanelView>();
        root->AddComponent<StrayView>();
        return root;
    });
    manager->OpenPanel(WindowId::PendingPanel);
    Frame();
    // Registered and open are different states: the view has its place in the layer, but with no
    // controller to show it, it does not count as open.
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::PendingPanel));
    EXPECT_FALSE(manager->IsPanelOpen(WindowId::PendingPanel));
}

TEST_F(WindowManagerTest, IsScreenRegisteredTellsTheLayer) {
    RegisterScreen(WindowId::PendingPanel, Kind::Panel);
    OpenAndSettle(WindowId::LobbyWindow);
    manager->OpenPanel(WindowId::PendingPanel);
    Frame();
    struct Case {
        WindowId id;
        MetaEngine::ScreenKind kind;
    };
    for (const Case& c : {Case{WindowId::LobbyWindow, MetaEngine::ScreenKind::Window},
                          Case{WindowId::PendingPanel, MetaEngine::ScreenKind::Panel},
                          Case{WindowId::GameWindow, MetaEngine::ScreenKind::None}}) {
        // Starts with a value that is wrong for the unregistered case, which proves that the call
        // writes None even when it returns false.
        MetaEngine::ScreenKind kind = MetaEngine::ScreenKind::Panel;
        EXPECT_EQ(manager->IsScreenRegistered(c.id, kind), c.kind != MetaEngine::ScreenKind::None);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(manager->IsScreenRegistered(c.id), c.kind != MetaEngine::ScreenKind::None);
    }
    // The getters are separate for each layer, so a panel's id finds nothing among the windows.
    EXPECT_EQ(manager->GetWindowViewById(WindowId::PendingPanel), nullptr);
    EXPECT_NE(manager->GetAPanelViewById(WindowId::PendingPanel), nullptr);
}

TEST_F(WindowManagerTest, StateReportsTheNoticeWhileTheNotificationPanelShows) {
    // The closing animation of 0.3 s keeps the panel on show for a while after the close call,
    // hence the wait of 0.4 s further down.
    RegisterScreen(WindowId::NotificationPanel, Kind::Panel, 0, 0.3f);
    nlohmann::json state = State();
    EXPECT_EQ(state["window"], nullptr);
    EXPECT_EQ(state["popup"], nullptr);
    EXPECT_EQ(state["history"], nlohmann::json::array());
    EXPECT_EQ(state["panels"], nlohmann::json::array());
    EXPECT_EQ(state["locked"], false);
    EXPECT_EQ(state["notice"], nullptr);

    manager->OpenPanel(WindowId::NotificationPanel,
                       std::make_shared<Game::NotificationPanelData>("No connection", Engine::Color(1, 0, 0, 1)));
    Frame();
    state = State();
    EXPECT_EQ(state["panels"], nlohmann::json::array({"NotificationPanel"}));
    EXPECT_EQ(state["notice"]["text"], "No connection");
    // The colour is reported as red, green, blue and alpha from 0 to 1.
    EXPECT_EQ(state["notice"]["color"], nlohmann::json::array({1.0, 0.0, 0.0, 1.0}));

    manager->ClosePanelById(WindowId::NotificationPanel);
    Seconds(0.4);
    EXPECT_EQ(State()["notice"], nullptr);
    EXPECT_EQ(State()["panels"], nlohmann::json::array());
}

TEST_F(WindowManagerTest, TheManagerTakesItsLayersFromTheContainer) {
    Platform::Container container;
    container.BindInterfaces<FakeContentRoot, Game::IContentRoot>(
        std::shared_ptr<FakeContentRoot>(&contentRoot, [](FakeContentRoot*) {}));
    container.BindInterfacesAndSelf<MetaEngine::ModuleManager>();
    container.Bind<MetaEngine::ResourceLoadManager>();
    container.Bind<MetaEngine::StateReporters>();
    container.BindInterfacesAndSelf<Game::Managers::WindowManager, MetaEngine::IWindowManager<WindowId>>();
    // The module type has to be known before the window opens, or its screen would be given no
    // controller.
    container.Resolve<MetaEngine::ModuleManager>()->Register<TestScreenView, TestScreenController>();
    // The layers belong to one manager: release them from the fixture's first.
    manager->Dispose();
    container.Start();
    auto windows = container.Resolve<MetaEngine::IWindowManager<WindowId>>();
    windows->OpenWindow(WindowId::LobbyWindow);
    Frame();
    // The lookup goes through the fixture's own layers, which shows that the container's manager
    // took over the same ones.
    EXPECT_EQ(Windows().ActiveWindow(), Window(WindowId::LobbyWindow));
    nlohmann::json state = nlohmann::json::object();
    // The report comes from the reporters in the container, so the new manager must have added
    // itself to them.
    container.Resolve<MetaEngine::StateReporters>()->Report(state);
    EXPECT_EQ(state["window"], "LobbyWindow");
    // Closes the screens and runs a frame before the container is disposed, so that their
    // controllers are released while the module manager still exists.
    windows->CloseAll();
    Frame();
    container.Dispose();
}

}  // namespace
}  // namespace UiFrameworkTest
