/*
 * Tests the small services around the game: version check, rate prompt, support mail, analytics,
 * connection watcher and, at the end, their bindings in a container. Outside parts are replaced by
 * doubles: a link opener that records, fixed device facts, a clock the test sets and a network
 * switch. Prompts are followed from the service call through the scene's canvas and button to the
 * recorded links and the reported state. Scene, catalogue, loops and clock are global, so the
 * fixtures reset the ones they use before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/DesktopLinkOpener.h"
#include "platform/device/DeviceFacts.h"
#include "platform/device/LocalDateTime.h"
#include "platform/device/Reachability.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/di/Container.h"
#include "services/notifications/NotificationsManager.h"
#include "services/prompts/PromptPresenter.h"
#include "services/small/ServicesSettings.h"
#include "services/prompts/PromptViews.h"
#include "services/small/AnalyticsManager.h"
#include "services/small/GameVersion.h"
#include "services/small/InternetConnectionComponent.h"
#include "services/small/LinksStateReporter.h"
#include "services/small/RateUs.h"
#include "services/small/SupportManager.h"
#include "services/small/VersionCheck.h"
#include "storage/StorageDataManager.h"
#include "tests/services/NotificationsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace Game {
namespace {

// The model and system names contain spaces, a slash and brackets, so the mail test also exercises
// the escaping.
class FixedFacts final : public Platform::IDeviceFacts {
public:
    std::string ProductName() const override { return "Quiltora"; }
    std::string DeviceModel() const override { return "LENOVO ThinkPad X1"; }
    std::string OperatingSystem() const override { return "Debian GNU/Linux 12 (bookworm)"; }
    std::string AppVersion() const override { return "0.1.0"; }
};

// A scene with the prompts' templates, and the services over a recording link opener.
class PromptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        RegisterPromptTemplates();
    }
    void TearDown() override {
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
    }
    static void Frame() {
        Engine::SceneGraph::RunStartAndUpdate();
        Engine::SceneGraph::FlushDestroyed();
    }
    // Reads the name of the open prompt from the reported state. A JSON null, or a key that nobody
    // wrote, comes back as the text "null".
    std::string Prompt() {
        nlohmann::json state;
        reporters.Report(state);
        return state["prompt"].is_null() ? std::string("null") : state["prompt"].get<std::string>();
    }

    MetaEngine::StateReporters reporters;
    std::shared_ptr<Platform::DesktopLinkOpener> links = std::make_shared<Platform::DesktopLinkOpener>(true);
    std::shared_ptr<PromptPresenter> prompts = std::make_shared<PromptPresenter>(&reporters);
    // Members are built in the order they are declared: links and reporters must stand above,
    // because this initialiser uses them.
    LinksStateReporter linksReporter{links, &reporters};
};

TEST(VersionCheckTest, TheVersionTable) {
    struct Case {
        const char* installed;
        const char* server;
        bool older;
    };
    // A version has two to four parts made of digits; a single part, five parts, an empty part, a
    // letter or a sign fails to parse. Parts are compared as numbers, so 1.9 is older than 1.10. A
    // missing part ranks below 0, which makes 1.2 older than 1.2.0 but not the reverse.
    const Case cases[] = {
        {"1.0.5", "1.0.4", false}, {"1.0.5", "1.0.5", false}, {"1.0.5", "1.0.6", true}, {"1.0.5", "1.1", true},
        {"1.2", "1.2.0", true},    {"1.2.0", "1.2", false},   {"1.0.5", "", false},     {"1.0.5", "1", false},
        {"1.0.5", "1.0.5.1.2", false}, {"1.0.5", "1.x", false}, {"1.0.5", "1..2", false}, {"1.0.5", "-1.2", false},
        {"1.9", "1.10", true},     {"1.0.5", "2.0.0.0", true},
    };
    for (const Case& c : cases) {
        auto installed = VersionCheck::Parse(c.installed);
        ASSERT_TRUE(installed) << c.installed;
        auto server = VersionCheck::Parse(c.server);
        // A server version that does not parse counts as not older, so a bad answer can't bring up
        // the update prompt.
        bool older = server && VersionCheck::IsOlder(*installed, *server);
        EXPECT_EQ(older, c.older) << c.installed << " against '" << c.server << "'";
    }
    // Parsing keeps numbers, so leading zeros are gone when the version is formatted again.
    EXPECT_EQ(VersionCheck::Format(*VersionCheck::Parse("01.2.003")), "1.2.3");
}

TEST_F(PromptsTest, AnOutdatedVersionShowsTheUpdatePromptWithItsText) {
    TestSupport::LogCapture log;
    VersionCheck check(prompts, links, "https://store/quiltora", "1.0.5");
    EXPECT_FALSE(check.CheckVersion("1.0.5"));
    EXPECT_FALSE(check.CheckVersion("not a version"));
    EXPECT_EQ(Prompt(), "null");
    ASSERT_TRUE(check.CheckVersion("1.1"));
    EXPECT_EQ(Prompt(), "VersionCheck");
    Engine::GameObject* root = Engine::GameObject::Find("VersionCheckCanvas");
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<VersionCheckView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DescriptionText()->GetText(),
              "Your current app version <b>1.0.5</b> is out of date!\nThere is a newer version <b>1.1</b>.\n\n"
              "Please update the app to keep using it.");
    EXPECT_EQ(Engine::GameObject::Find("CloseButton"), nullptr) << "the update prompt cannot be closed";
    view->AcceptButton()->Press();
    Frame();
    EXPECT_EQ(links->OpenedLinks(), (std::vector<std::string>{"https://store/quiltora"}));
    EXPECT_EQ(Prompt(), "VersionCheck") << "it stays until the app is updated";
}

TEST_F(PromptsTest, RateUsAcceptStoresTheKeyOpensTheStoreAndCloses) {
    TestSupport::TempDir folder;
    auto storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(folder.Path());
    RateUs rateUs(prompts, storage, links, "https://store/quiltora");

    rateUs.ShowRateUs();
    EXPECT_EQ(Prompt(), "RateUs");
    auto* view = Engine::GameObject::Find("RateUsCanvas")->GetComponent<RateUsView>();
    ASSERT_NE(view, nullptr);
    view->CloseButton()->Press();
    // After this frame the closed prompt is gone, so the view pointer must not be used again; the
    // second ShowRateUs puts up a prompt anew and the test looks its view up afresh.
    Frame();
    EXPECT_EQ(Prompt(), "null");
    EXPECT_FALSE(storage->Has(RateUs::kLikeUsWasShowed)) << "closing does not count as accepting";
    EXPECT_TRUE(links->OpenedLinks().empty());

    rateUs.ShowRateUs();
    view = Engine::GameObject::Find("RateUsCanvas")->GetComponent<RateUsView>();
    ASSERT_NE(view, nullptr);
    view->AcceptButton()->Press();
    Frame();
    EXPECT_EQ(Prompt(), "null");
    EXPECT_EQ(storage->Get<int>(RateUs::kLikeUsWasShowed, 0), 1);
    nlohmann::json state;
    reporters.Report(state);
    EXPECT_EQ(state["links"], nlohmann::json::array({"https://store/quiltora"}));
}

TEST(SupportManagerTest, EscapingWritesSpacesAsPercentTwenty) {
    // Letters, digits and - _ . ~ pass unchanged. The other bytes here become % and two upper-case
    // hex digits, one group per byte, so a two-byte accented letter gives %C3%A9. A space is %20
    // and a real plus sign is %2B, so neither can be read as the other.
    const std::pair<const char*, const char*> cases[] = {
        {"user id with spaces", "user%20id%20with%20spaces"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"a+b&c=d?e", "a%2Bb%26c%3Dd%3Fe"},
        {"support@quiltora.app", "support%40quiltora.app"},
        {"\n", "%0A"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (auto [text, escaped] : cases) EXPECT_EQ(SupportManager::MyEscapeURL(text), escaped) << text;
}

TEST(SupportManagerTest, TheMailCarriesTheDeviceAndTheUserId) {
    auto links = std::make_shared<Platform::DesktopLinkOpener>(true);
    SupportManager support(links, std::make_shared<FixedFacts>(), "support@quiltora.app");
    support.SendMessageToSupport("ABC 123");
    ASSERT_EQ(links->OpenedLinks().size(), 1u);
    // The address is escaped like the body, so its @ appears as %40. The body starts with two line
    // breaks, then has product name, model, system, version and user id on a line each; the blank
    // before UserId belongs to the text.
    EXPECT_EQ(links->OpenedLinks()[0],
              "mailto:support%40quiltora.app?subject=Support&body="
              "%0A%0AQuiltora%0ADevice%20model%3A%20LENOVO%20ThinkPad%20X1%0AOperating%20system%3A%20Debian%20"
              "GNU%2FLinux%2012%20%28bookworm%29%0AGame%20version%3A%200.1.0%0A%20UserId%3A%20ABC%20123%0A");
}

TEST(AnalyticsManagerTest, LobbyEventIsLoggedAndAppendedAsOneJsonLine) {
    TestSupport::LogCapture log;
    TestSupport::TempDir folder;
    auto clock = std::make_shared<NotificationsTest::FakeWallClock>();
    clock->SetLocal(Platform::LocalDateTime::FromCivil(2026, 12, 25, 7, 30, 0));
    AnalyticsManager analytics(clock, folder.Path());
    analytics.OnOpenLobbyEvent();
    analytics.OnOpenLobbyEvent();
    EXPECT_TRUE(log.Contains("Social app events are not available on this device"));
    EXPECT_TRUE(log.Contains("Attribution event \"open_lobby\" sent"));
    // Read while the service is still alive, so each event has to reach the file during its call.
    // Two equal events give two lines: the file is appended to, and each line is a JSON object of
    // its own.
    std::ifstream in(folder.Path() + "/analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(nlohmann::json::parse(line),
                  nlohmann::json::parse(
                      R"({"event":"open_lobby","params":{"quantity":"1"},"time":"2026-12-25T07:30:00"})"));
}

class SwitchableReachability final : public Platform::IReachability {
public:
    // The interface method is const, so the counter is mutable. Counting calls lets a test see
    // when the watcher polls.
    bool IsReachable() const override {
        ++checks;
        return reachable;
    }
    bool reachable = true;
    mutable int checks = 0;
};

// The connection watcher on the custom update loop, stepped 1/60 s at a time.
class ConnectionWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        MetaEngine::Loops::ResetForTesting();
        clock = Engine::Time::UseManualClock();
    }
    void TearDown() override {
        Engine::SceneGraph::Reset();
        MetaEngine::Loops::ResetForTesting();
        Engine::Time::UseClock(nullptr);
    }
    // One frame moves the clock by 1/60 s, lets components start and update, and then runs the
    // player loop that carries the custom update loop given to the watcher. The order matters:
    // components have started before that loop runs in the same frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(1.0 / 60);
            Engine::Time::BeginFrame();
            Engine::SceneGraph::RunStartAndUpdate();
            Engine::PlayerLoop::RunFrame();
            Engine::SceneGraph::FlushDestroyed();
        }
    }
    std::shared_ptr<Engine::ManualClock> clock;
    std::shared_ptr<SwitchableReachability> reach = std::make_shared<SwitchableReachability>();
    int reloads = 0;
};

TEST_F(ConnectionWatcherTest, NoReachAtStartShowsTheCoverAndNeverChecks) {
    reach->reachable = false;
    Engine::GameObject* holder = Engine::GameObject::CreateUI("Holder");
    auto* watcher = InternetConnectionComponent::Create(holder->GetTransform(), reach,
                                                        &MetaEngine::Loops::Update(), [this] { ++reloads; });
    // One frame lets the watcher start and look at the network. With no network then, it shows the
    // cover and starts no polling, and pressing the button calls the reload callback.
    Frames(1);
    EXPECT_TRUE(watcher->ConnectionView()->IsShown());
    EXPECT_FALSE(watcher->IsChecking());
    watcher->ConnectionView()->ReconnectButton()->Press();
    EXPECT_EQ(reloads, 1);
}

TEST_F(ConnectionWatcherTest, ALostNetworkShowsTheCoverAtTheNextCheck) {
    Engine::GameObject* holder = Engine::GameObject::CreateUI("Holder");
    auto* watcher = InternetConnectionComponent::Create(holder->GetTransform(), reach,
                                                        &MetaEngine::Loops::Update(), [this] { ++reloads; });
    Frames(1);
    ASSERT_TRUE(watcher->IsChecking());
    EXPECT_FALSE(watcher->ConnectionView()->IsShown());
    // Start-up checks are left out of the count by taking it after the first frame.
    int checksAtStart = reach->checks;
    // 302 frames are about 5.03 s: long enough for one 5 s check with two frames to spare, too
    // short for a second.
    Frames(60 * 5 + 2);
    EXPECT_EQ(reach->checks, checksAtStart + 1) << "one check about every 5 s";
    reach->reachable = false;
    // The next check falls near 10 s and is the first to see the lost network.
    Frames(60 * 5 + 2);
    EXPECT_TRUE(watcher->ConnectionView()->IsShown());
    int checksWhenShown = reach->checks;
    // Eleven seconds would hold two more checks if polling went on.
    Frames(60 * 11);
    EXPECT_EQ(reach->checks, checksWhenShown) << "checking stops once the cover shows";
    EXPECT_EQ(reloads, 0);
}

TEST(ReachabilityTest, TheEmbeddedBackendIsAlwaysReachable) {
    EXPECT_TRUE(Platform::EmbeddedBackendReachability().IsReachable());
}

}  // namespace
}  // namespace Game

namespace Game {
namespace {

// The installer's one-line bindings: every service builds from the container.
TEST(ServiceBindingsTest, ServicesResolveFromTheContainer) {
    TestSupport::TempDir folder;
    Platform::Container c;
    auto reporters = std::make_shared<MetaEngine::StateReporters>();
    c.Bind<MetaEngine::StateReporters>(reporters);
    auto clock = std::make_shared<NotificationsTest::FakeWallClock>();
    clock->SetLocal(Platform::LocalDateTime::FromCivil(2026, 12, 25, 7, 0, 0));
    c.BindInterfaces<NotificationsTest::FakeWallClock, Platform::IWallClock>(clock);
    auto links = std::make_shared<Platform::DesktopLinkOpener>(true);
    c.BindInterfaces<Platform::DesktopLinkOpener, Platform::ILinkOpener>(links);
    c.Bind<ServicesSettings>(std::make_shared<ServicesSettings>(ServicesSettings{"market://details?id=q", "help@q.app"}));
    c.Bind<MetaEngine::StorageData::StorageDataManager>(
        std::make_shared<MetaEngine::StorageData::StorageDataManager>(folder.Path()));
    c.BindInterfacesAndSelf<NotificationsManager>();
    c.Bind<PromptPresenter>();
    c.Bind<RateUs>();
    c.Bind<VersionCheck>();
    c.Bind<SupportManager>();
    c.Bind<AnalyticsManager>();
    c.Start();

    c.Resolve<SupportManager>()->SendMessageToSupport("u 1");
    ASSERT_EQ(links->OpenedLinks().size(), 1u);
    // rfind with position 0 matches at the start alone, so this is a prefix test. It ends at
    // "Device" because no fixed device facts are bound here and the model depends on the machine.
    EXPECT_EQ(links->OpenedLinks()[0].rfind("mailto:help%40q.app?subject=Support&body=%0A%0AQuiltora%0ADevice", 0), 0u);
    EXPECT_NE(links->OpenedLinks()[0].find("Game%20version%3A%20" + std::string(kAppVersion)), std::string::npos);
    EXPECT_FALSE(c.Resolve<VersionCheck>()->CheckVersion("0.0.1"));
    nlohmann::json state;
    reporters->Report(state);
    // The test does not resolve NotificationsManager itself, so its entry in the state shows that
    // the container built it and connected it to the shared reporters.
    EXPECT_TRUE(state.contains("notifications"));
    EXPECT_TRUE(state["prompt"].is_null());
    c.Dispose();
    Engine::SceneGraph::Reset();
}

}  // namespace
}  // namespace Game
