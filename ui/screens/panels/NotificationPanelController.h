/*
 * Declares the controller that links the notification view to the window manager. Inject comes
 * first, then Subscribe builds the model and listens for the view's closing event.
 */
#pragma once

#include <memory>

#include "platform/di/Container.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/NotificationPanelData.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/panels/NotificationPanelView.h"

namespace Game {

// Shows the opener's NotificationPanelData and closes the panel when its
// animation ends. Needs MetaEngine::IWindowManager<WindowId> from the container.
class NotificationPanelController final
    : public MetaEngine::WindowModuleController<NotificationPanelView, NotificationPanelData, WindowId> {
public:
    NotificationPanelController() : WindowModuleController(WindowId::NotificationPanel) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;

    // Keeps the model and passes it on to the view, if one is attached.
    void SetModel(std::shared_ptr<NotificationPanelModel> model);
    // Does nothing when no window manager was injected.
    void OnClose();

private:
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<NotificationPanelModel> _model;
};

}  // namespace Game
