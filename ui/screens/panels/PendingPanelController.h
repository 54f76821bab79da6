/*
 * Ties the icon's turning to the panel's visibility: showing starts it and hiding stops it, each
 * after the base class has done its own step. Without a view, both calls do only the base step.
 */
#pragma once

#include "ui/framework/ModuleController.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/panels/PendingPanelView.h"

namespace Game {

// Turns the waiting panel's icon while the panel shows.
class PendingPanelController final : public MetaEngine::WindowModuleController<PendingPanelView, WindowId> {
public:
    PendingPanelController() : WindowModuleController(WindowId::PendingPanel) {}

    void ShowStart() override {
        WindowModuleController::ShowStart();
        if (auto* view = Target()) view->StartSpinning();
    }
    void HideStart() override {
        WindowModuleController::HideStart();
        if (auto* view = Target()) view->StopSpinning();
    }
};

}  // namespace Game
