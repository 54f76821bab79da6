#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Math.h"
#include "platform/tween/Sequence.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/WindowData.h"

namespace Engine {
class RectTransform;
namespace UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

class NotificationPanelModel final : public MetaEngine::Model {
public:
    std::string NotificationText;
    Engine::Color TextColor = Engine::Color::White();
};

// A short coloured message that floats away by itself: fades in, stays,
// rises while fading out, then raises ON_CLOSE - 1.8 s in all. It cannot be
// dismissed by a tap and lets taps through. Hiding it stops its animation
// without completing it. Main thread only.
class NotificationPanelView final : public MetaEngine::ModuleView<NotificationPanelModel> {
public:
    static constexpr float kFadeInTime = 0.2f;
    static constexpr float kStayTime = 1.0f;
    static constexpr float kRiseTime = 0.6f;
    static constexpr Engine::Vector2 kRiseTo{0, 350};

    Engine::Event<> ON_CLOSE;

    // Template data: the text, the moving part, the opacity of the whole panel.
    void SetParts(Engine::UI::Text* notificationText, Engine::RectTransform* content, Engine::UI::CanvasGroup* group);
    // The card behind the text (may be unset): dark behind light text, white behind dark or vivid text.
    void SetBackground(Engine::UI::Image* background, Engine::Color dark, Engine::Color light);
    Engine::UI::Text* NotificationText() const { return _notificationText.Get(); }
    Engine::RectTransform* Content() const { return _content.Get(); }
    Engine::UI::CanvasGroup* Group() const { return _canvasGroup.Get(); }
    bool IsAnimating() const { return _sequence && _sequence->IsActive(); }

protected:
    void OnModelSet() override;
    void OnDisable() override;

private:
    Engine::WeakRef<Engine::UI::Text> _notificationText;
    Engine::WeakRef<Engine::RectTransform> _content;
    Engine::WeakRef<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::WeakRef<Engine::UI::Image> _background;
    Engine::Color _darkBackground;
    Engine::Color _lightBackground;
    Platform::SequencePtr _sequence;
};

}  // namespace Game
