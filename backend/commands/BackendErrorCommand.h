#pragma once

#include <memory>
#include <string>

#include "backend/net/INetCommand.h"
#include "platform/di/Container.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/WindowId.h"

namespace Game::Commands {

// A backend error nobody else handled: the red notification panel with
// "Error - {code name}, {message}, http code - {status code}, http status
// {status text}". It does not advance the start-up chain.
class BackendErrorCommand final : public Net::INetCommandOf<Platform::Backend::BackendError> {
public:
    void Inject(Platform::Container& container);
    void Execute(std::shared_ptr<const Platform::Backend::BackendError> data) override;

    static std::string Format(const Platform::Backend::BackendError& error);

private:
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
};

}  // namespace Game::Commands
