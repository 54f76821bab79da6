#pragma once

#include <memory>
#include <unordered_map>

#include "platform/di/Container.h"
#include "ui/framework/BaseWindowManager.h"
#include "ui/framework/GameLayers.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/NotificationPanelData.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"

namespace Game::Managers {

// The game's window manager, bound in the container as itself and as
// MetaEngine::IWindowManager<WindowId>. Its layers and raycaster come from
// the content root's scene components; it adds its part to the drive mode's
// state line:
//   "window": the active full window, "popup": the active popup (null when none),
//   "history": the popups under it, oldest first, "panels": the panels shown,
//   "locked": whether input is locked, and while the notification panel shows
//   "notice": {"text": ..., "color": [r, g, b, a]}.
// Main thread only.
class WindowManager final : public MetaEngine::BaseWindowManager<WindowId>, public MetaEngine::IStateReporter {
public:
    WindowManager() = default;
    // Everything given directly (tests); `reporters` may be null.
    WindowManager(MetaEngine::ModuleManager& moduleManager, MetaEngine::ResourceLoadManager& resourceLoadManager,
                  IContentRoot& contentRoot, MetaEngine::StateReporters* reporters = nullptr);
    ~WindowManager() override;

    // Takes ModuleManager, ResourceLoadManager, IContentRoot and (when bound) StateReporters.
    void Inject(Platform::Container& container);

    void Initialize() override;
    void Dispose() override;

    void ReportState(nlohmann::json& state) const override;

    Components::WindowsLayer* Windows() const { return dynamic_cast<Components::WindowsLayer*>(WindowsLayer.Get()); }
    Components::PanelsLayer* Panels() const { return dynamic_cast<Components::PanelsLayer*>(PanelsLayer.Get()); }

protected:
    void SetData() override;
    void OnScreenCreated(WindowId windowId, MetaEngine::BaseWindowView<WindowId>* view,
                         const std::shared_ptr<MetaEngine::WindowData>& data) override;

private:
    std::shared_ptr<MetaEngine::ModuleManager> _ownedModuleManager;
    std::shared_ptr<MetaEngine::ResourceLoadManager> _ownedResourceLoadManager;
    std::shared_ptr<IContentRoot> _ownedContentRoot;
    std::shared_ptr<MetaEngine::StateReporters> _ownedReporters;
    IContentRoot* _contentRoot = nullptr;
    MetaEngine::StateReporters* _reporters = nullptr;
    // The notice shown by the notification panel instance now registered.
    std::shared_ptr<NotificationPanelData> _notice;
    Engine::WeakRef<Engine::Object> _noticeView;
};

}  // namespace Game::Managers
