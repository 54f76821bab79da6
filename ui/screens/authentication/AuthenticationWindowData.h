#pragma once

#include "ui/framework/WindowData.h"

namespace Game {

// What the authentication state opens the login window with: the login
// buttons (first launch, after signing out) or the title alone (a stored
// login runs in the background).
class AuthenticationWindowData final : public MetaEngine::WindowData {
public:
    explicit AuthenticationWindowData(bool showButtons) : ShowButtons(showButtons) {}

    bool ShowButtons;
};

}  // namespace Game
