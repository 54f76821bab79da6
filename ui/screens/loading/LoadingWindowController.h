#pragma once

#include <memory>

#include "platform/di/Container.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/loading/LoadingWindowView.h"

namespace Game::Managers {
class LoaderManager;
class ServerRequestManager;
}

namespace Game {

// The loading window's logic: every fraction the loader raises goes into
// the model's Percent while the window exists. While shown, the drive mode's
// state carries "loadingBar" (where the bar is). A failed start-up request
// shows the retry button; its tap hides it and sends the request again.
// Main thread only.
class LoadingWindowController final : public MetaEngine::WindowModuleController<LoadingWindowView, WindowId>,
                                      public MetaEngine::IStateReporter {
public:
    LoadingWindowController() : WindowModuleController(WindowId::LoadingWindow) {}
    ~LoadingWindowController() override;

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;
    void ReportState(nlohmann::json& state) const override;

    const std::shared_ptr<LoadingWindowModel>& GetModel() const { return _model; }

private:
    void StopReporting();

    void Retry();

    std::shared_ptr<Managers::LoaderManager> _loaderMeManager;
    std::shared_ptr<Managers::ServerRequestManager> _serverRequestManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::shared_ptr<LoadingWindowModel> _model;
    bool _reporting = false;
};

}  // namespace Game
