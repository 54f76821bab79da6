#include "app/scene/GameInstaller.h"

#include "ads/AdsManager.h"
#include "app/AppConstants.h"
#include "app/content/ContentRoot.h"
#include "app/device/SystemWallClock.h"
#include "app/scene/MainResponseReceivedSignal.h"
#include "app/scene/ScreenTable.h"
#include "app/states/StateMachineManager.h"
#include "app/states/StateMapper.h"
#include "backend/BackendInstaller.h"
#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/CrossPromoManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/managers/SessionManager.h"
#include "backend/net/NetCommandMapper.h"
#include "backend/net/NetHandler.h"
#include "platform/ads/HouseAdsClient.h"
#include "platform/device/ShareSheet.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "services/audio/AudioManager.h"
#include "services/capture/ShareManager.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "services/notifications/NotificationsManager.h"
#include "services/prompts/PromptPresenter.h"
#include "services/small/AnalyticsManager.h"
#include "services/small/RateUs.h"
#include "services/small/ServicesSettings.h"
#include "services/small/SupportManager.h"
#include "services/small/VersionCheck.h"
#include "storage/DataFolder.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/WindowManager.h"

namespace Game {
namespace {

// An instance the container shares but does not own.
template <class T>
std::shared_ptr<T> Unowned(T* object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), object);
}

// The run's link opener and wall clock under their interfaces (the container
// binds instances of classes it could make itself).
class LinkOpenerBinding final : public Platform::ILinkOpener {
public:
    LinkOpenerBinding() = default;
    explicit LinkOpenerBinding(std::shared_ptr<Platform::ILinkOpener> opener) : _opener(std::move(opener)) {}
    bool OpenURL(const std::string& url) override { return _opener && _opener->OpenURL(url); }
    const std::vector<std::string>& OpenedLinks() const override {
        static const std::vector<std::string> kNone;
        return _opener ? _opener->OpenedLinks() : kNone;
    }

private:
    std::shared_ptr<Platform::ILinkOpener> _opener;
};

class WallClockBinding final : public Platform::IWallClock {
public:
    WallClockBinding() = default;
    explicit WallClockBinding(std::shared_ptr<Platform::IWallClock> clock) : _clock(std::move(clock)) {}
    std::int64_t UtcNow() const override { return _clock ? _clock->UtcNow() : 0; }
    std::int64_t LocalNow() const override { return _clock ? _clock->LocalNow() : 0; }

private:
    std::shared_ptr<Platform::IWallClock> _clock;
};

}  // namespace

GameInstaller::GameInstaller(AppContext context, ContentRoot* contentRoot, Engine::GameObject* devConsole)
    : _context(std::move(context)), _isDevBuild(_context.IsDevBuild), _devConsole(devConsole), _contentRoot(contentRoot) {}

GameInstaller::~GameInstaller() = default;

void GameInstaller::InstallBindings() {
    Platform::Container& c = *_container;

    // The run's shared pieces: no roles, so they do not change any order below.
    c.Bind<MetaEngine::StateReporters>(_context.Reporters);
    if (_context.LinkOpener)
        c.BindInterfaces<LinkOpenerBinding, Platform::ILinkOpener>(std::make_shared<LinkOpenerBinding>(_context.LinkOpener));
    // Services that need "now" always get one: the run's clock, else the system's.
    if (!_context.WallClock) _context.WallClock = std::make_shared<Device::SystemWallClock>();
    c.BindInterfaces<WallClockBinding, Platform::IWallClock>(std::make_shared<WallClockBinding>(_context.WallClock));
    c.Bind<Platform::TweenManager>(Unowned(&Platform::TweenManager::Shared()));

    // 1. The scene's content root (initializable).
    c.BindInterfacesAndSelf<ContentRoot, IContentRoot>(Unowned(_contentRoot.Get()));
    // 2. The signal bus with MainResponseReceivedSignal.
    InstallMainSignals();
    // 3, 4.
    c.Bind<MetaEngine::DataHolder::DataHolderManager>();
    c.Bind<MetaEngine::StorageData::StorageDataManager>();
    // The backend client, social clients and key store (no roles); the backend
    // reads the run's wall clock, so the drive mode's --now reaches it.
    Platform::Backend::WallClock clockAdapter;
    if (std::shared_ptr<Platform::IWallClock> clock = _context.WallClock)
        clockAdapter = [clock] { return Platform::Backend::CallTime::FromSeconds(clock->UtcNow(), clock->LocalNow()); };
    Backend::BackendInstaller::BindPlatform(c, {MetaEngine::StorageData::DataFolder::Get(), clockAdapter, {}});
    // 5. (initializable, disposable)
    c.BindInterfacesAndSelf<Managers::SessionManager>();
    // 6. (initializable, tickable)
    c.BindInterfacesAndSelf<Managers::AuthenticationManager>();
    // 7.
    c.BindInterfaces<Net::NetCommandMapper, Net::INetCommandMapper, Platform::IInitializable>();
    // 8. (initializable, late-tickable, disposable)
    c.BindInterfacesAndSelf<Net::NetHandler>();
    // 9.
    c.Bind<MetaEngine::ResourceLoadManager>();
    // 10. (tickable, disposable)
    c.BindInterfacesAndSelf<NotificationsManager>();
    // 11. The module manager with the screens' view-to-controller table (initializable).
    auto modules = std::make_shared<MetaEngine::ModuleManager>(c);
    ScreenTable::RegisterModules(*modules);
    c.BindInterfacesAndSelf<MetaEngine::ModuleManager>(modules);
    // 12. (initializable, disposable)
    c.BindInterfacesAndSelf<Managers::WindowManager, MetaEngine::IWindowManager<WindowId>>();
    // 13. Our house-ads network under the ads manager (disposable); the backend's
    // result commands reach it as IAdsManagerSetup.
    c.BindInterfaces<Platform::Ads::HouseAdsClient, Platform::Ads::IAdsClient>();
    c.BindInterfaces<AdsManager, IAdsManager, IAdsManagerSetup, Engine::IDisposable>();
    // 14. The share manager (disposable) over the desktop's share sheet: the picture into the
    // Pictures folder, the text and link on the clipboard.
    c.BindInterfaces<Platform::DesktopShareSheet, Platform::IShareSheet>(
        std::make_shared<Platform::DesktopShareSheet>(std::make_shared<Platform::SdlClipboard>()));
    c.BindInterfacesAndSelf<MetaEngine::Share::ShareManager>();
    // 15. The small services read the store page and the support address.
    c.Bind<ServicesSettings>(std::make_shared<ServicesSettings>(
        ServicesSettings{std::string(AppConstants::kGooglePlayGameURL), std::string(AppConstants::kSupportMail)}));
    c.Bind<SupportManager>();
    c.Bind<PromptPresenter>();
    c.Bind<RateUs>();
    c.Bind<VersionCheck>();
    // 16, 17.
    c.Bind<Managers::LoaderManager>();
    c.Bind<Managers::ServerRequestManager>();
    // 18. (initializable, disposable)
    c.BindInterfacesAndSelf<Managers::AudioManager, MetaEngine::Audio::IAudioManager<AudioId>>();
    // 19.
    c.Bind<Managers::CrossPromoManager>();
    // 20. (initializable)
    c.BindInterfacesAndSelf<States::StateMapper>();
    // 21. (initializable, disposable)
    c.BindInterfacesAndSelf<States::StateMachineManager, States::IStateMachineManager>();
    // 22. (disposable)
    c.BindInterfacesAndSelf<Managers::NativeGalleryManager>();
    // 23.
    c.Bind<AnalyticsManager>();
    // 24. (initializable)
    c.BindInterfacesAndSelf<Managers::LocalCategoriesManager>();
}

void GameInstaller::InstallMainSignals() {
    _container->InstallSignalBus().DeclareSignal<MainResponseReceivedSignal>();
}

void GameInstaller::Awake() {
    _container = std::make_unique<Platform::Container>();
    InstallBindings();
    _container->Start();
    _frameLoop = _container->AttachToFrameLoop();
}

void GameInstaller::Start() {
    Engine::Application::SetTargetFrameRate(60);
    MetaEngine::PlayerLoopExtensions::ModifyCurrentPlayerLoop([](Engine::PlayerLoopSystem& loop) {
        MetaEngine::PlayerLoopExtensions::RemoveSystem<Engine::PlayerLoopPhase::FixedUpdate>(loop, true);
    });
    if (!_isDevBuild) {
        if (Engine::GameObject* console = _devConsole.Get()) Engine::Object::Destroy(console);
    }
}

void GameInstaller::OnDestroy() {
    if (_frameLoop) {
        _frameLoop->Dispose();
        _frameLoop.reset();
    }
    if (_container) _container->Dispose();
}

}  // namespace Game
