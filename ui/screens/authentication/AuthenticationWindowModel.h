/*
 * Carries one flag from the login window's controller to its view: whether the login buttons show.
 */
#pragma once

#include "ui/framework/WindowData.h"

namespace Game {

class AuthenticationWindowModel final : public MetaEngine::Model {
public:
    bool ShowButtons = false;
};

}  // namespace Game
