#pragma once

#include <string>

#include "platform/rx/ObservableValue.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the settings window shows: the three switches, whether a social
// login is stored, and the backend account id.
class SettingsWindowModel final : public MetaEngine::Model {
public:
    Platform::ObservableValue<bool> Music{false};
    Platform::ObservableValue<bool> Sounds{false};
    Platform::ObservableValue<bool> Vibration{false};
    bool IsLoggedIn = false;  // the stored "auth_type" is not Guest
    std::string UserId;
};

}  // namespace Game
