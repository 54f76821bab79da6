#pragma once

#include <memory>

#include "platform/device/ILinkOpener.h"
#include "platform/di/Container.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/panels/CrossPromoPanelData.h"
#include "ui/screens/panels/CrossPromoPanelView.h"

namespace Game {

// Accept opens the promoted app's store page with the system's link handler
// and closes the panel; close closes it. A banner that has not arrived after
// kBannerTimeout closes the panel too, so an invisible panel never stays
// registered. Needs IWindowManager<WindowId> and Platform::ILinkOpener.
class CrossPromoPanelController final
    : public MetaEngine::WindowModuleController<CrossPromoPanelView, CrossPromoPanelData, WindowId> {
public:
    static constexpr double kBannerTimeout = 10.0;  // seconds of game time

    CrossPromoPanelController() : WindowModuleController(WindowId::CrossPromoPanel) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;

    void SetModel(std::shared_ptr<CrossPromoPanelModel> model);
    void AcceptClick();
    void Close();

private:
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<Platform::ILinkOpener> _linkOpener;
    std::shared_ptr<CrossPromoPanelModel> _model;
    bool _closing = false;
};

}  // namespace Game
