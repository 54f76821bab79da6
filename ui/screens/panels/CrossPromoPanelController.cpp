/*
 * Copies the opener's data into a model for the view, then waits for accept, close or the banner
 * timeout. All three end in Close, where _closing lets one request through per Subscribe.
 */
#include "ui/screens/panels/CrossPromoPanelController.h"

#include "platform/rx/Observable.h"

namespace Game {

void CrossPromoPanelController::Inject(Platform::Container& container) {
    _windowManager = container.Resolve<MetaEngine::IWindowManager<WindowId>>();
    _linkOpener = container.TryResolve<Platform::ILinkOpener>();
}

void CrossPromoPanelController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    // Reset here so a controller that is subscribed again can close its panel again.
    _closing = false;
    auto model = std::make_shared<CrossPromoPanelModel>();
    if (const auto& data = Data()) {
        model->StoreLink = data->StoreLink;
        model->OtherStoreLink = data->OtherStoreLink;
        model->BannerName = data->BannerName;
        model->Description = data->DescriptionText;
    }
    SetModel(std::move(model));
    if (auto* view = Target()) {
        _disposables.Add(view->EventAcceptClick.Subscribe([this] { AcceptClick(); }));
        _disposables.Add(view->EventCloseClick.Subscribe([this] { Close(); }));
    }
    _disposables.Add(Platform::Observable::Timer(kBannerTimeout, [this] {
        // Checked once, when the time is up; a banner already shown keeps the panel open.
        if (Target() && !Target()->IsBannerShown()) Close();
    }));
}

void CrossPromoPanelController::UnSubscribe() {
    WindowModuleController::UnSubscribe();
    _model.reset();
}

void CrossPromoPanelController::SetModel(std::shared_ptr<CrossPromoPanelModel> model) {
    _model = std::move(model);
    if (auto* view = Target()) view->SetModel(_model);
}

void CrossPromoPanelController::AcceptClick() {
    if (_closing) return;
    // Without an opener or a link, accept just closes the panel.
    if (_linkOpener && _model && !_model->StoreLink.empty()) _linkOpener->OpenURL(_model->StoreLink);
    Close();
}

void CrossPromoPanelController::Close() {
    if (_closing) return;
    // Set before the window manager is called, so a call back into Close or AcceptClick during
    // closing returns at once.
    _closing = true;
    if (_windowManager) _windowManager->ClosePanelById(Id);
}

}  // namespace Game
