/*
 * Passes the opener's text and colour to the view through a model, and asks the window manager to
 * close the panel when the view raises ON_CLOSE.
 */
#include "ui/screens/panels/NotificationPanelController.h"

namespace Game {

void NotificationPanelController::Inject(Platform::Container& container) {
    _windowManager = container.Resolve<MetaEngine::IWindowManager<WindowId>>();
}

void NotificationPanelController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    auto model = std::make_shared<NotificationPanelModel>();
    // Without opener data the view still gets a model, holding its default values.
    if (const auto& data = Data()) {
        model->NotificationText = data->NotificationText;
        model->TextColor = data->TextColor;
    }
    SetModel(std::move(model));
    if (auto* view = Target()) _disposables.Add(view->ON_CLOSE.Subscribe([this] { OnClose(); }));
}

void NotificationPanelController::UnSubscribe() {
    WindowModuleController::UnSubscribe();
    // Drops this controller's share of the model; the next Subscribe builds a new one.
    _model.reset();
}

void NotificationPanelController::SetModel(std::shared_ptr<NotificationPanelModel> model) {
    _model = std::move(model);
    if (auto* view = Target()) view->SetModel(_model);
}

void NotificationPanelController::OnClose() {
    if (_windowManager) _windowManager->ClosePanelById(Id);
}

}  // namespace Game
