#pragma once

#include <string>
#include <utility>

#include "platform/engine/scene/Math.h"
#include "ui/framework/WindowData.h"

namespace Game {

// The one way to show a short message: opened as WindowId::NotificationPanel.
// Errors use opaque red (1, 0, 0, 1).
class NotificationPanelData final : public MetaEngine::WindowData {
public:
    NotificationPanelData(std::string text, Engine::Color color)
        : NotificationText(std::move(text)), TextColor(color) {}

    std::string NotificationText;
    Engine::Color TextColor;
};

}  // namespace Game
