/*
 * Ties the generic window manager to the game's services and scene layers, and reports what is on
 * screen as JSON. Services come either as plain references through the constructor or through
 * Inject, which also shares their ownership. Initialize registers the manager as a state reporter
 * only if the reporters are set by then, and Dispose undoes both steps.
 */
#include "ui/framework/WindowManager.h"

namespace Game::Managers {

WindowManager::WindowManager(MetaEngine::ModuleManager& moduleManager,
                             MetaEngine::ResourceLoadManager& resourceLoadManager, IContentRoot& contentRoot,
                             MetaEngine::StateReporters* reporters)
    : BaseWindowManager(moduleManager, resourceLoadManager), _contentRoot(&contentRoot), _reporters(reporters) {}

WindowManager::~WindowManager() {
    // Covers a manager destroyed without Dispose; after Dispose the pointer is null and nothing
    // happens here. Reporters given to the constructor are not owned, so they must outlive this
    // manager or its Dispose.
    if (_reporters) _reporters->Remove(this);
}

void WindowManager::Inject(Platform::Container& container) {
    _ownedModuleManager = container.Resolve<MetaEngine::ModuleManager>();
    _ownedResourceLoadManager = container.Resolve<MetaEngine::ResourceLoadManager>();
    _ownedContentRoot = container.Resolve<IContentRoot>();
    _ownedReporters = container.TryResolve<MetaEngine::StateReporters>();
    // The code works through raw pointers in both set-ups; the shared pointers taken above only
    // keep their targets alive.
    SetServices(_ownedModuleManager.get(), _ownedResourceLoadManager.get());
    _contentRoot = _ownedContentRoot.get();
    _reporters = _ownedReporters.get();
}

void WindowManager::Initialize() {
    BaseWindowManager::Initialize();
    if (_reporters) _reporters->Add(this);
}

void WindowManager::Dispose() {
    if (_reporters) _reporters->Remove(this);
    BaseWindowManager::Dispose();
    // Pooled controllers hold this manager: letting go of the services here ends the cycle.
    SetServices(nullptr, nullptr);
    _contentRoot = nullptr;
    _reporters = nullptr;
    _ownedModuleManager.reset();
    _ownedResourceLoadManager.reset();
    _ownedContentRoot.reset();
    _ownedReporters.reset();
}

void WindowManager::SetData() {
    // Without a content root the layers keep whatever they held before.
    if (!_contentRoot) return;
    const SceneComponents& components = _contentRoot->GetSceneComponents();
    GraphicRaycaster = components.GraphicRaycaster;
    PanelsLayer = components.PanelsLayer;
    WindowsLayer = components.WindowsLayer;
}

void WindowManager::OnScreenCreated(WindowId windowId, MetaEngine::BaseWindowView<WindowId>* view,
                                    const std::shared_ptr<MetaEngine::WindowData>& data) {
    if (windowId != WindowId::NotificationPanel) return;
    // Becomes null when the data is absent or of another type, and ReportState then reports no
    // notice.
    _notice = std::dynamic_pointer_cast<NotificationPanelData>(data);
    _noticeView = view;
}

namespace {
nlohmann::json NameOrNull(const MetaEngine::IWindowController<WindowId>* screen) {
    if (!screen) return nullptr;
    return std::string(ToString(screen->WindowId()));
}
}  // namespace

void WindowManager::ReportState(nlohmann::json& state) const {
    auto* windows = WindowsLayer.Get();
    state["window"] = windows ? NameOrNull(windows->ActiveWindow()) : nullptr;
    state["popup"] = windows ? NameOrNull(windows->ActivePopup()) : nullptr;
    // Created as an array up front, so an empty history is written as [] and not as null.
    nlohmann::json history = nlohmann::json::array();
    if (windows)
        for (auto* screen : windows->History()) history.push_back(std::string(ToString(screen->WindowId())));
    state["history"] = std::move(history);
    nlohmann::json panels = nlohmann::json::array();
    if (PanelsLayer)
        for (WindowId id : PanelsLayer->VisiblePanels()) panels.push_back(std::string(ToString(id)));
    state["panels"] = std::move(panels);
    state["locked"] = IsLocked();
    auto* noticeView = PanelsLayer ? PanelsLayer->GetScreen(WindowId::NotificationPanel) : nullptr;
    // The stored notice can outlive its panel. It is reported only while the registered panel is
    // visible and is the very object seen in OnScreenCreated, so old text is not credited to a
    // newer instance.
    if (_notice && noticeView && noticeView->IsVisible() &&
        dynamic_cast<Engine::Object*>(noticeView) == _noticeView.Get()) {
        const Engine::Color& c = _notice->TextColor;
        state["notice"] = {{"text", _notice->NotificationText}, {"color", {c.r, c.g, c.b, c.a}}};
    } else {
        state["notice"] = nullptr;
    }
}

}  // namespace Game::Managers
