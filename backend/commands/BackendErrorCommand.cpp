/*
 * Turns a backend error into one line of text, then writes that line to the log and shows it in a
 * notification panel, so both carry the same wording.
 */
#include "backend/commands/BackendErrorCommand.h"

#include "platform/engine/core/Log.h"
#include "ui/framework/NotificationPanelData.h"

namespace Game::Commands {

void BackendErrorCommand::Inject(Platform::Container& container) {
    _windowManager = container.Resolve<MetaEngine::IWindowManager<WindowId>>();
}

std::string BackendErrorCommand::Format(const Platform::Backend::BackendError& error) {
    return "Error - " + error.ErrorName() + ", " + error.ErrorMessage + ", http code - " +
           std::to_string(error.HttpCode) + ", http status " + error.HttpStatus;
}

void BackendErrorCommand::Execute(std::shared_ptr<const Platform::Backend::BackendError> data) {
    // A null error ends here without a log line or a panel, because Format needs an object to
    // read.
    if (!data) return;
    std::string text = Format(*data);
    Engine::Log::Error(text);
    _windowManager->OpenPanel(WindowId::NotificationPanel,
                              std::make_shared<NotificationPanelData>(text, Engine::Color(1, 0, 0, 1)));
}

}  // namespace Game::Commands
