/*
 * Opens the settings window in the UI test framework and works it mostly by taps at screen
 * positions, then compares three things: what the window shows, what the audio manager or storage
 * holds, and what a new reader finds in the files. The fixture binds a real audio manager and
 * storage together with counting and recording replacements for ads and links. Services are bound
 * first, then the template is registered, the audio catalog is awaited and a player profile is
 * set, after which a test may open the window. Tests that look at the next launch open a second
 * storage over the same folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ads/IAdsManager.h"
#include "backend/records/PlayerProfile.h"
#include "platform/device/ILinkOpener.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SilentAudioDevice.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "services/audio/AudioCatalog.h"
#include "services/audio/AudioManager.h"
#include "services/small/ServicesSettings.h"
#include "services/small/SupportManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/AuthType.h"
#include "storage/records/StorageKeys.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/settings/SettingsTemplates.h"
#include "ui/screens/settings/SettingsWindowController.h"

namespace SettingsWindowTest {
namespace {

using Game::AudioId;
using Game::AuthType;
using Game::SettingsWindowController;
using Game::SettingsWindowView;
using Game::StorageKeys;
using Game::WindowId;

// Only HideBanner leaves a trace, since hiding the banner is the one ad call checked here; the
// other methods are there to complete the interface.
class CountingAds final : public Game::IAdsManager {
public:
    bool NeedToShowAds() const override { return true; }
    void SetNeedToShowAds(bool) override {}
    bool IsRewardedAvailable() override { return false; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override {}
    void HideBanner() override { ++hidden; }
    void ShowInterstitial() override {}
    void ShowRewardedAd(std::function<void()>, std::function<void()>) override {}
    void ShowAppOpenAd() override {}
    int hidden = 0;
};

// Keeps each address and reports success without opening anything, so a test can read the exact
// link the window asked for.
class RecordingLinks final : public Platform::ILinkOpener {
public:
    bool OpenURL(const std::string& url) override {
        links.push_back(url);
        return true;
    }
    const std::vector<std::string>& OpenedLinks() const override { return links; }
    std::vector<std::string> links;
};

// The length in samples is 22050 times the seconds: the 0.2-second effects used here have 4410
// samples and the 30-second tune has 661500.
std::shared_ptr<Engine::AudioClip> Tone(const char* name, float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(3000 * std::sin(static_cast<double>(i) * 0.05));
    return Engine::AudioClip::Create(name, samples, 1, 22050);
}

class SettingsWindowTest : public UiFrameworkTest::FrameworkTest {
protected:
    // The order matters: the device and catalog are in place before the audio manager is created,
    // and BeforeStart runs when the storage exists but the manager does not, so files written
    // there are already present when the manager reads its settings.
    void BindServices(Platform::Container& c) override {
        Engine::AudioDevice::Use(std::make_unique<Engine::SilentAudioDevice>());
        Engine::AssetCatalog::RegisterAsset<Game::Audio::AudioCatalog>("AudioCatalog", [] {
            auto catalog = std::make_shared<Game::Audio::AudioCatalog>();
            catalog->MusicList.push_back({AudioId::MainMusic, Tone("MainMusic", 30)});
            for (AudioId id : {AudioId::LevelComplete, AudioId::ButtonClick, AudioId::OpenPopup, AudioId::PageSwipe})
                catalog->SoundsList.push_back({id, Tone("effect", 0.2f)});
            return catalog;
        });
        auto* audio = Engine::GameObject::Create("Audio");
        auto source = [audio](const char* name) {
            return Engine::GameObject::Create(name, audio->GetTransform())->AddComponent<Engine::AudioSource>();
        };
        contentRoot.components.MusicSource_1 = source("MusicSource_1");
        contentRoot.components.MusicSource_2 = source("MusicSource_2");
        contentRoot.components.SoundSource = source("SoundSource");

        storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(prefsDir.Path());
        c.Bind<MetaEngine::StorageData::StorageDataManager>(storage);
        c.Bind<MetaEngine::DataHolder::DataHolderManager>();
        BeforeStart(*storage);
        // Built from an empty shared_ptr, this pointer refers to the fixture's content root
        // without owning it. An ordinary shared_ptr would try to delete an object that is a member
        // of the fixture.
        auto root = std::shared_ptr<Game::IContentRoot>(std::shared_ptr<void>(), &contentRoot);
        audioManager = std::make_shared<Game::Managers::AudioManager>(root, storage, c.Resolve<MetaEngine::ResourceLoadManager>(),
                                                                      &Platform::TweenManager::Shared());
        c.BindInterfacesAndSelf<Game::Managers::AudioManager, MetaEngine::Audio::IAudioManager<AudioId>>(audioManager);
        ads = std::make_shared<CountingAds>();
        c.BindInterfaces<CountingAds, Game::IAdsManager>(ads);
        links = std::make_shared<RecordingLinks>();
        c.BindInterfaces<RecordingLinks, Platform::ILinkOpener>(links);
        c.Bind<Game::ServicesSettings>(std::make_shared<Game::ServicesSettings>(
            Game::ServicesSettings{"https://example.org/store", "help@example.org"}));
        c.Bind<Game::SupportManager>();
    }
    // What is stored before the services start (a returning player's files).
    virtual void BeforeStart(MetaEngine::StorageData::StorageDataManager&) {}
    void RegisterModules(MetaEngine::ModuleManager& modules) override { Game::Settings::RegisterSettingsModules(modules); }
    void SetUp() override {
        FrameworkTest::SetUp();
        Game::Settings::RegisterSettingsTemplate();
        // Until then both audio switches read false, and the window would open with the wrong
        // icons.
        Frame(2);  // the audio catalog arrives
        auto profile = std::make_shared<Game::PlayerProfile>();
        // The space in the id is useful: the support mail test can see from it that the id is
        // percent-encoded.
        profile->UserAccountInfo.PlayerId = "A1B2 C3";
        container.Resolve<MetaEngine::DataHolder::DataHolderManager>()->SetData(profile);
    }
    void TearDown() override {
        // Drops a scene load that a test may have left pending, so it cannot carry over into the
        // next test.
        Engine::SceneManager::Clear();
        FrameworkTest::TearDown();
        Engine::AudioDevice::Shutdown();
    }

    // Waits 30 frames so that the window has been created and has finished opening before a test
    // taps on it. Returns null when the window is not there, which is why callers assert on the
    // result before using it.
    SettingsWindowView* OpenWindow() {
        Open(WindowId::SettingsWindow);
        Frame(30);
        auto* window = manager->GetWindowViewById(WindowId::SettingsWindow);
        return window ? window->GetGameObject()->GetComponent<SettingsWindowView>() : nullptr;
    }
    // Gives access to the click handlers for buttons that the current login hides. Null when the
    // window is closed, has no controllers or has a first controller of another type.
    SettingsWindowController* Controller() {
        auto* window = manager->GetWindowViewById(WindowId::SettingsWindow);
        if (!window || window->Controllers().empty()) return nullptr;
        return dynamic_cast<SettingsWindowController*>(window->Controllers().front().get());
    }
    template <class C>
    void TapOn(C* c) {
        // Corners 0 and 2 lie on a diagonal, so their average is the centre: (100, 200) and (300,
        // 260) give (200, 230). That point is converted with the camera that belongs to the rect
        // and tapped as screen input, so the button must really be reachable at that place;
        // calling its handler would not prove this.
        auto* rect = c->GetGameObject()->GetRectTransform();
        const auto corners = rect->GetWorldCorners();
        const Engine::Vector3 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
        const Engine::Vector3 p = Engine::UI::RectTransformUtility::WorldToScreenPoint(
            Engine::UI::RectTransformUtility::CameraFor(rect), mid);
        script->Tap({p.x, p.y});
        Play(2);
    }
    std::shared_ptr<Game::SettingsData> StoredSettings() {
        // A fresh reader sees what reached the files, as the next launch does.
        MetaEngine::StorageData::StorageDataManager reader(prefsDir.Path());
        return reader.Get<std::shared_ptr<Game::SettingsData>>(StorageKeys::kSettings, nullptr);
    }

    TestSupport::TempDir prefsDir;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage;
    std::shared_ptr<Game::Managers::AudioManager> audioManager;
    std::shared_ptr<CountingAds> ads;
    std::shared_ptr<RecordingLinks> links;
};

TEST_F(SettingsWindowTest, AccountButtonsFollowTheStoredLoginAndTheIdIsShown) {
    struct Case {
        std::optional<AuthType> stored;
        bool signOut;
        bool facebook;
    } cases[] = {
        {std::nullopt, false, true},
        {AuthType::Guest, false, true},
        {AuthType::Facebook, true, false},
        {AuthType::Apple, true, false},
    };
    // No stored login and a guest login look the same: sign out hidden, Facebook login offered. A
    // Facebook or Apple login reverses both. The Apple login button stays hidden in all four
    // cases.
    for (const auto& c : cases) {
        if (c.stored) storage->Set(StorageKeys::kAuthType, *c.stored);
        else storage->Delete(StorageKeys::kAuthType);
        auto* view = OpenWindow();
        ASSERT_NE(view, nullptr);
        const auto& parts = view->GetParts();
        // Serves the failure messages only; -1 stands for no stored login.
        const int type = c.stored ? static_cast<int>(*c.stored) : -1;
        EXPECT_EQ(view->Shown(parts.SignOutButton), c.signOut) << "auth_type " << type;
        EXPECT_EQ(view->Shown(parts.FacebookLoginButton), c.facebook) << "auth_type " << type;
        EXPECT_FALSE(view->Shown(parts.AppleLoginButton)) << "auth_type " << type;
        EXPECT_EQ(view->UserIdText(), "User Id: A1B2 C3");
        const nlohmann::json report = State()["settingsWindow"];
        EXPECT_EQ(report["signOut"], c.signOut);
        EXPECT_EQ(report["facebookLogin"], c.facebook);
        manager->CloseWindowById(WindowId::SettingsWindow);
        Frame(30);
        // The window must be gone before the next round, otherwise the next case would look at
        // buttons set up for the previous login.
        ASSERT_FALSE(manager->IsScreenRegistered(WindowId::SettingsWindow));
    }
}

TEST_F(SettingsWindowTest, MusicOffStopsBothSourcesShowsTheOffIconAndIsStoredForTheNextLaunch) {
    ASSERT_TRUE(audioManager->MusicOn());
    // Mid cross-fade both music sources play.
    audioManager->PlayMusic(AudioId::MainMusic, true);
    // The fade takes five seconds so that it is still under way, with both sources playing, when
    // the window has opened and the switch is tapped.
    audioManager->PlayMusicWithFade(AudioId::MainMusic, true, 5.0f, nullptr);
    Frame(5);
    ASSERT_TRUE(contentRoot.components.MusicSource_1->IsPlaying());
    ASSERT_TRUE(contentRoot.components.MusicSource_2->IsPlaying());

    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    // In each icon pair index 0 is the picture for on and index 1 the one for off.
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().MusicIcons), 0);
    TapOn(view->GetParts().MusicButton);
    EXPECT_FALSE(audioManager->MusicOn());
    EXPECT_FALSE(contentRoot.components.MusicSource_1->IsPlaying());
    EXPECT_FALSE(contentRoot.components.MusicSource_2->IsPlaying());
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().MusicIcons), 1);
    EXPECT_EQ(State()["settingsWindow"]["music"], false);
    // Sounds stay on.
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().SoundsIcons), 0);

    auto stored = StoredSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->MusicOn);
    EXPECT_TRUE(stored->SoundsOn);

    // The next launch's audio manager reads it: the main music does not start.
    auto next = std::make_shared<MetaEngine::StorageData::StorageDataManager>(prefsDir.Path());
    auto root = std::shared_ptr<Game::IContentRoot>(std::shared_ptr<void>(), &contentRoot);
    // Works on the same sources as the first manager but reads its settings through a new storage,
    // so its switches can only come from the files.
    Game::Managers::AudioManager relaunched(root, next, loader, &Platform::TweenManager::Shared());
    relaunched.Initialize();
    Frame(2);
    EXPECT_FALSE(relaunched.MusicOn());
    EXPECT_TRUE(relaunched.SoundsOn());
    relaunched.PlayMusic(AudioId::MainMusic, true);
    EXPECT_FALSE(contentRoot.components.MusicSource_1->IsPlaying());
    // Detaches the second manager from the shared content root before the first one is used again.
    relaunched.Dispose();

    // On again: the main music starts from its beginning.
    TapOn(view->GetParts().MusicButton);
    EXPECT_TRUE(audioManager->MusicOn());
    EXPECT_TRUE(contentRoot.components.MusicSource_1->IsPlaying());
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().MusicIcons), 0);
}

TEST_F(SettingsWindowTest, SoundsOffSilencesTheClickAndIsStored) {
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    // Opening the window has played the popup effect, which shows that sounds were on and working
    // before the switch is tapped.
    EXPECT_EQ(audioManager->LastSound(), AudioId::OpenPopup);
    TapOn(view->GetParts().SoundsButton);
    EXPECT_FALSE(audioManager->SoundsOn());
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().SoundsIcons), 1);
    auto stored = StoredSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->SoundsOn);
    EXPECT_TRUE(stored->MusicOn);
}

TEST_F(SettingsWindowTest, VibrationIconShowsTheStoredValueAndThePressFlipsIt) {
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    // A new record has vibration off.
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().VibrationIcons), 1);
    // Unlike music and sounds, vibration starts off, so the first press turns it on and the icon
    // goes from 1 to 0.
    TapOn(view->GetParts().VibrationButton);
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().VibrationIcons), 0);
    auto stored = StoredSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->VibrationOn);
    EXPECT_TRUE(stored->MusicOn);  // the same record: the other switches untouched
    manager->CloseWindowById(WindowId::SettingsWindow);
    Frame(30);

    // Opened again, the icon shows the stored value.
    view = OpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SettingsWindowView::ShownIcon(view->GetParts().VibrationIcons), 0);
    EXPECT_EQ(State()["settingsWindow"]["vibration"], true);
}

TEST_F(SettingsWindowTest, SupportMailCarriesTheAccountIdAndDailyOpensTheRewardWindow) {
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    TapOn(view->GetParts().SupportButton);
    ASSERT_EQ(links->links.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The @ of the address arrives as %40.
    EXPECT_EQ(links->links[0].rfind("mailto:help%40example.org?subject=Support&body=", 0), 0u) << links->links[0];
    // The encoded form of "UserId: A1B2 C3": the colon becomes %3A and each space %20. It is
    // searched for anywhere, as the body may hold more than the id.
    EXPECT_NE(links->links[0].find("UserId%3A%20A1B2%20C3"), std::string::npos) << links->links[0];

    // No daily reward template here: the request is what the window makes.
    Engine::AssetCatalog::RegisterTemplate("DailyRewardWindow", [](Engine::Transform* parent) {
        auto* root = Engine::GameObject::CreateUI("DailyRewardWindow", parent);
        root->AddComponent<Game::WindowView>()->SetIsPopup(true);
        root->AddComponent<UiFrameworkTest::TestScreenView>();
        return root;
    });
    TapOn(view->GetParts().DailyButton);
    Frame(2);
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::DailyRewardWindow));
}

TEST_F(SettingsWindowTest, SignOutAndTheSocialLoginsForgetTheStoredWayAndRestartFromTheFirstScene) {
    // Gives the restart a first scene to ask for. The scene is empty, and the test only checks
    // that a load is pending.
    Engine::SceneManager::AddToBuild(0, "Start", [](Engine::Scene&) {});
    struct Case {
        const char* button;
        AuthType stored;
        std::string_view token;  // stored before, gone after
    } cases[] = {
        {"SignOut", AuthType::Facebook, StorageKeys::kFacebookUserToken},
        {"FacebookLogin", AuthType::Guest, StorageKeys::kFacebookUserToken},
        {"AppleLogin", AuthType::Guest, StorageKeys::kAppleUserToken},
    };
    for (const auto& c : cases) {
        storage->Set(StorageKeys::kAuthType, c.stored);
        storage->Set(c.token, std::string("sealed-token"));
        ASSERT_NE(OpenWindow(), nullptr);
        auto* controller = Controller();
        ASSERT_NE(controller, nullptr);
        const int hiddenBefore = ads->hidden;
        const std::string button = c.button;
        // Calls the handlers directly because not each of these buttons can be tapped: the Apple
        // login is hidden for a guest. No frame runs between the click and the checks, so the
        // requested load is still waiting.
        if (button == "SignOut") controller->SignOutClick();
        else if (button == "FacebookLogin") controller->FacebookLoginClick();
        else controller->AppleLoginClick();

        EXPECT_TRUE(Engine::SceneManager::IsLoadPending()) << c.button;
        EXPECT_FALSE(storage->Has(StorageKeys::kAuthType)) << c.button;
        // Measured against the count before the click, since the counter runs on through all three
        // cases.
        EXPECT_EQ(ads->hidden, hiddenBefore + 1) << c.button;
        // Sign out keeps a stored token; switching to a social login forgets that login's token.
        EXPECT_EQ(storage->Has(c.token), button == "SignOut") << c.button;
        // What the next launch reads.
        MetaEngine::StorageData::StorageDataManager reader(prefsDir.Path());
        EXPECT_FALSE(reader.Has(StorageKeys::kAuthType)) << c.button;

        // Forget the load (it would end this test's scene) and close for the next case.
        Engine::SceneManager::Clear();
        // Registered again because clearing the scene manager forgets the list of scenes together
        // with the pending load; the next case needs scene 0 once more.
        Engine::SceneManager::AddToBuild(0, "Start", [](Engine::Scene&) {});
        manager->CloseWindowById(WindowId::SettingsWindow);
        Frame(30);
    }
}

TEST_F(SettingsWindowTest, CreditsOpenAScrollingPanelOfThePacksCreditsAndBackClosesIt) {
    TestSupport::TempDir pack;
    const std::string file = pack.Path() + "/CREDITS.md";
    std::ofstream(file) << "# Credits\n\nPictures from emoji art.\n\n## Twemoji\n\n- Licence: CC BY 4.0\n\n"
                           "| id | picture |\n|---|---|\n| 1 | fox |\n| 2 | panda |\n";
    auto* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    // Set after the window is open and before the panel is, so the panel reads this file when the
    // button is tapped.
    view->SetCreditsFile(file);
    EXPECT_FALSE(view->CreditsOpen());
    TapOn(view->GetParts().CreditsButton);
    ASSERT_TRUE(view->CreditsOpen());
    const auto& lines = view->CreditsLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].Text, "Credits");
    // The file's lines come in order: title 0, paragraph 1, heading 2, bullet 3, then the two
    // table rows at 4 and 5. The table's header row takes no place.
    EXPECT_EQ(lines[4].Text, "1  fox");
    EXPECT_EQ(lines[5].Text, "2  panda");
    // The game's own fonts and sounds follow the pack's lines.
    EXPECT_EQ(lines[6].Text, "Fonts and icons of the game");
    auto* content = view->GetParts().CreditsScroll->Content();
    ASSERT_NE(content, nullptr);
    std::size_t shown = 0;
    // Each comparison adds 0 or 1, so this counts the children whose name starts with the prefix
    // and passes over other objects in the scroll content. The total must match the parsed lines,
    // one object for each.
    for (auto* child : content->Children()) shown += child->GetGameObject()->Name().rfind("CreditsLine_", 0) == 0;
    EXPECT_EQ(shown, lines.size());
    EXPECT_EQ(State()["settingsWindow"]["credits"], true);

    // Back closes the credits panel alone; the settings window beneath it has to stay registered.
    TapOn(view->GetParts().CreditsBackButton);
    EXPECT_FALSE(view->CreditsOpen());
    EXPECT_TRUE(manager->IsScreenRegistered(WindowId::SettingsWindow));
}

}  // namespace
}  // namespace SettingsWindowTest
