#include "app/scene/GameInstaller.h"

#include "app/content/ContentRoot.h"
#include "app/scene/MainResponseReceivedSignal.h"
#include "app/scene/ScreenTable.h"
#include "app/states/StateMachineManager.h"
#include "app/states/StateMapper.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "services/audio/AudioManager.h"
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
    if (_context.WallClock)
        c.BindInterfaces<WallClockBinding, Platform::IWallClock>(std::make_shared<WallClockBinding>(_context.WallClock));
    c.Bind<Platform::TweenManager>(Unowned(&Platform::TweenManager::Shared()));

    // 1. The scene's content root (initializable).
    c.BindInterfacesAndSelf<ContentRoot, IContentRoot>(Unowned(_contentRoot.Get()));
    // 2. The signal bus with MainResponseReceivedSignal.
    InstallMainSignals();
    // 3, 4.
    c.Bind<MetaEngine::DataHolder::DataHolderManager>();
    c.Bind<MetaEngine::StorageData::StorageDataManager>();
    // 5. SessionManager: c.BindInterfacesAndSelf<SessionManager>();                 initializable, disposable
    // 6. AuthenticationManager: c.BindInterfacesAndSelf<AuthenticationManager>();   initializable, tickable
    // 7. NetCommandMapper: c.BindInterfaces<NetCommandMapper, INetCommandMapper, Platform::IInitializable>();
    // 8. NetHandler: c.BindInterfacesAndSelf<NetHandler>();           initializable, late-tickable, disposable
    // 9.
    c.Bind<MetaEngine::ResourceLoadManager>();
    // 10. NotificationsManager: c.BindInterfacesAndSelf<NotificationsManager>();     tickable, disposable
    // 11. The module manager with the screens' view-to-controller table (initializable).
    auto modules = std::make_shared<MetaEngine::ModuleManager>(c);
    ScreenTable::RegisterModules(*modules);
    c.BindInterfacesAndSelf<MetaEngine::ModuleManager>(modules);
    // 12. (initializable, disposable)
    c.BindInterfacesAndSelf<Managers::WindowManager, MetaEngine::IWindowManager<WindowId>>();
    // 13. AdsManager: c.BindInterfaces<AdsManager, IAdsManager, Engine::IDisposable>();  disposable
    // 14. ShareManager: c.BindInterfacesAndSelf<ShareManager>();                      disposable
    // 15. SupportManager: c.Bind<SupportManager>();
    // 16. LoaderManager: c.Bind<LoaderManager>();
    // 17. ServerRequestManager: c.Bind<ServerRequestManager>();
    // 18. (initializable, disposable)
    c.BindInterfacesAndSelf<Managers::AudioManager, MetaEngine::Audio::IAudioManager<AudioId>>();
    // 19. CrossPromoManager: c.Bind<CrossPromoManager>();
    // 20. (initializable)
    c.BindInterfacesAndSelf<States::StateMapper>();
    // 21. (initializable, disposable)
    c.BindInterfacesAndSelf<States::StateMachineManager, States::IStateMachineManager>();
    // 22. NativeGalleryManager: c.Bind<NativeGalleryManager>();
    // 23. AnalyticsManager: c.Bind<AnalyticsManager>();
    // 24. LocalCategoriesManager: c.BindInterfacesAndSelf<LocalCategoriesManager>();  initializable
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
