/*
 * Switches the navigation between the gallery's categories and the player's own. SetCategoryData
 * stores both lists, wires the bottom buttons and opens the gallery; from then on a click runs
 * OpenTab, which has the TabScrollNavigationComponent show the chosen list and then restyles the
 * buttons. SetParts must come first, as it supplies both the component and the buttons.
 */
#include "ui/framework/tabs/TabScrollNavigationView.h"

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/widgets/Button.h"

namespace MetaEngine {

void TabScrollNavigationView::SetParts(TabScrollNavigationComponent* navigationComponent,
                                       std::vector<ButtonIcon*> bottomButtons, Engine::Color selectedColor,
                                       Engine::Color deselectedColor) {
    _navigationComponent = navigationComponent;
    _bottomButtons = std::move(bottomButtons);
    _selectedColor = selectedColor;
    _deselectedColor = deselectedColor;
}

void TabScrollNavigationView::SetCategoryData(std::vector<Game::CategoryData> galleryData,
                                              std::vector<Game::CategoryData> myWorkData, Game::DeviceType deviceType) {
    _galleryData = std::move(galleryData);
    _myWorkData = std::move(myWorkData);
    _deviceType = deviceType;
    InitNavigation();
    OpenTab(NavigationType::Main, _galleryData, true);
}

void TabScrollNavigationView::UpdateMyWork(std::vector<Game::CategoryData> myWorkData) {
    _myWorkData = std::move(myWorkData);
}

void TabScrollNavigationView::InitNavigation() {
    // Without this a second SetCategoryData would add handlers to the old ones, and one click
    // would open the list twice.
    _buttonSubscriptions.Clear();
    for (ButtonIcon* bottom : _bottomButtons) {
        Engine::UI::Button* button = bottom->Button();
        if (!button) continue;
        button->SetInteractable(false);
        if (bottom->Type() == NavigationType::Main) {
            _buttonSubscriptions.Add(
                button->EventOnClick.Subscribe([this] { OpenTab(NavigationType::Main, _galleryData, true); }));
        } else {
            // The handler reads _myWorkData at click time, which is how a list stored by
            // UpdateMyWork gets shown.
            _buttonSubscriptions.Add(
                button->EventOnClick.Subscribe([this] { OpenTab(NavigationType::MyWork, _myWorkData, false); }));
        }
    }
}

void TabScrollNavigationView::OpenTab(NavigationType navigation, const std::vector<Game::CategoryData>& categoryData,
                                      bool showClear) {
    // Listeners run before _current changes, so Current() still gives them the previous list. The
    // opening call from SetCategoryData raises the event too.
    EventBottomTabClickClick.Invoke();
    _current = navigation;
    if (auto* component = _navigationComponent.Get())
        component->InitializeNavigation(navigation, categoryData, showClear, _deviceType);
    for (ButtonIcon* bottom : _bottomButtons) {
        // With Main open, the MyWork button can be pressed and its icon takes the deselected
        // colour, while Main's is disabled and highlighted.
        const bool interactable = bottom->Type() != navigation;
        if (auto* button = bottom->Button()) button->SetInteractable(interactable);
        if (auto* icon = bottom->Icon()) icon->SetColor(interactable ? _deselectedColor : _selectedColor);
    }
}

void TabScrollNavigationView::OnDestroy() {
    _buttonSubscriptions.Dispose();
    BehaviourComponent::OnDestroy();
}

}  // namespace MetaEngine
