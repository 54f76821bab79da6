/*
 * Fills the message panel from its model and plays its one-shot animation. Setting a model writes
 * the text and colours, then replaces any running sequence with a new one whose last step raises
 * ON_CLOSE. Disabling the panel drops the sequence, so both methods share its lifetime.
 */
#include "ui/screens/panels/NotificationPanelView.h"

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/TweenManager.h"

namespace Game {

void NotificationPanelView::SetParts(Engine::UI::Text* notificationText, Engine::RectTransform* content,
                                     Engine::UI::CanvasGroup* group) {
    _notificationText = notificationText;
    _content = content;
    _canvasGroup = group;
}

void NotificationPanelView::SetBackground(Engine::UI::Image* background, Engine::Color dark, Engine::Color light) {
    _background = background;
    _darkBackground = dark;
    _lightBackground = light;
}

void NotificationPanelView::OnModelSet() {
    const auto& model = GetModel();
    const Engine::Color color = model ? model->TextColor : Engine::Color::White();
    if (auto* text = _notificationText.Get()) {
        text->SetText(model ? model->NotificationText : std::string());
        text->SetColor(color);
    }
    if (auto* background = _background.Get()) {
        // The weights sum to 1, so white text gives 1.0 and picks the dark card, while pure red
        // gives 0.2126 and picks the light one. Exactly 0.6 counts as light card too.
        const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
        background->SetColor(luminance > 0.6f ? _darkBackground : _lightBackground);
    }
    auto& tweens = Platform::TweenManager::Shared();
    // The tweens run over later frames and may outlast the objects, so they hold weak references
    // and test them at each read and write.
    Engine::WeakRef<Engine::UI::CanvasGroup> group = _canvasGroup;
    Engine::WeakRef<Engine::RectTransform> content = _content;
    auto alpha = [&tweens, group](float to, float seconds) {
        return tweens.To<float>([group] { return group ? group->Alpha() : 0.0f; },
                                [group](const float& a) {
                                    if (group) group->SetAlpha(a);
                                },
                                to, seconds);
    };
    auto rise = tweens.To<Engine::Vector2>(
        [content] { return content ? content->AnchoredPosition() : Engine::Vector2{}; },
        [content](const Engine::Vector2& p) {
            if (content) content->SetAnchoredPosition(p);
        },
        kRiseTo, kRiseTime);
    Engine::WeakRef<NotificationPanelView> self = this;
    // Stop the old sequence first, or two of them would drive the same opacity and position.
    if (_sequence) _sequence->Kill();
    _sequence = tweens.CreateSequence();
    // The fade-out is joined to the rise, so both run from 1.2 s to 1.8 s, and ON_CLOSE follows.
    _sequence->Append(alpha(1, kFadeInTime))
        ->AppendInterval(kStayTime)
        ->Append(rise)
        ->Join(alpha(0, kRiseTime))
        ->AppendCallback([self] {
            if (auto* view = self.Get()) view->ON_CLOSE.Invoke();
        });
}

void NotificationPanelView::OnDisable() {
    // Only this panel's own animation: other screens keep theirs.
    if (_sequence) _sequence->Kill(false);
    // With the pointer empty, IsAnimating() answers false.
    _sequence.reset();
    ModuleView::OnDisable();
}

}  // namespace Game
