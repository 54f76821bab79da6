/*
 * Shows one tab's label, underline and colours, and forwards its click to the callback given to
 * Init; a second small class ties a button and an icon to a list type. SetParts must come before
 * Init, which looks the parts up to set the label and subscribe to the button.
 */
#include "ui/framework/tabs/TabElementView.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"

namespace MetaEngine {

void TabElementView::SetParts(Engine::UI::Button* tabButton, Engine::UI::Text* tabText, Engine::GameObject* activeLine,
                              Engine::Color selectedColor, Engine::Color deselectedColor) {
    _tabButton = tabButton;
    _tabText = tabText;
    _activeLine = activeLine;
    _selectedColor = selectedColor;
    _deselectedColor = deselectedColor;
}

void TabElementView::Init(const std::string& buttonLabel, std::function<void()> onClick, bool state) {
    _eventOnClick = std::move(onClick);
    if (!buttonLabel.empty())
        if (auto* text = _tabText.Get()) text->SetText(buttonLabel);
    Selected(state);
    // Drops the previous subscription first, so calling Init again does not make one click run the
    // callback twice.
    if (_clickSubscription) _clickSubscription->Dispose();
    _clickSubscription.reset();
    if (auto* button = _tabButton.Get()) {
        _clickSubscription = button->EventOnClick.Subscribe([this] {
            if (_eventOnClick) _eventOnClick();
        });
    }
}

void TabElementView::Selected(bool state) {
    _selected = state;
    // Each part is looked up through its weak reference, so a destroyed one is skipped while
    // _selected still updates.
    if (auto* button = _tabButton.Get()) button->SetInteractable(!state);
    if (auto* text = _tabText.Get()) text->SetColor(state ? _selectedColor : _deselectedColor);
    if (auto* line = _activeLine.Get()) line->SetActive(state);
}

std::string TabElementView::Name() const {
    auto* text = _tabText.Get();
    return text ? text->GetText() : std::string();
}

void TabElementView::OnDestroy() {
    // The click handler captures this, so it must be detached before the component goes away.
    if (_clickSubscription) _clickSubscription->Dispose();
    _clickSubscription.reset();
    BehaviourComponent::OnDestroy();
}

void ButtonIcon::SetParts(Engine::UI::Button* button, Engine::UI::Graphic* icon, NavigationType type) {
    _button = button;
    _icon = icon;
    _type = type;
}

}  // namespace MetaEngine
