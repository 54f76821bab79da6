#include "ui/screens/lobby/LobbyWindowView.h"

#include "core/textures/PatternTexture.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/Observable.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"

namespace Game {

void LobbyWindowView::SetParts(const Parts& parts) {
    _bombAmountText = parts.bombAmountText;
    _hintAmountText = parts.hintAmountText;
    _settingsButton = parts.settingsButton;
    _importButton = parts.importButton;
    _navigationView = parts.navigationView;
    _patternTexture = parts.patternTexture;
}

void LobbyWindowView::OnModelSet() {
    const auto& model = GetModel();
    if (!model) return;
    if (auto* button = _settingsButton.Get())
        _subscriptions.Add(button->EventOnClick.Subscribe([this] { EventOnSettingsClick.Invoke(); }));
    if (auto* button = _importButton.Get())
        _subscriptions.Add(button->EventOnClick.Subscribe([this] { EventOnImportClick.Invoke(); }));
    // The model may be replaced later; the counts follow the one they were bound to.
    _subscriptions.Add(model->BombAmount.Subscribe([this](const int& value) {
        if (auto* text = _bombAmountText.Get()) text->SetText(std::to_string(value));
    }));
    _subscriptions.Add(model->HintAmount.Subscribe([this](const int& value) {
        if (auto* text = _hintAmountText.Get()) text->SetText(std::to_string(value));
    }));
    _subscriptions.Add(Platform::Observable::Timer(kNavigationDelay, [this] {
        const auto& current = GetModel();
        auto* navigation = _navigationView.Get();
        if (!current || !navigation) return;
        navigation->SetCategoryData(current->GalleryCategoryData, current->MyWorkCategoryData, current->DeviceType);
        navigation->UpdateMyWork(current->MyWorkCategoryData);
        _navigationReady = true;
    }));
    if (auto* navigation = _navigationView.Get())
        _subscriptions.Add(navigation->EventBottomTabClickClick.Subscribe([this] { EventOnBottomTabClick.Invoke(); }));
}

void LobbyWindowView::UpdateMyWork(const std::vector<CategoryData>& myWork) {
    if (auto* navigation = _navigationView.Get()) navigation->UpdateMyWork(myWork);
}

std::string LobbyWindowView::Page() const {
    const auto* navigation = _navigationView.Get();
    return navigation && navigation->Current() == MetaEngine::NavigationType::MyWork ? "mywork" : "gallery";
}

std::string LobbyWindowView::CategoryName() const {
    const auto* navigation = _navigationView.Get();
    const auto* component = navigation ? navigation->Navigation() : nullptr;
    if (!_navigationReady || !component) return {};
    const auto& categories = component->Categories();
    const int tab = component->CurrentTab();
    if (tab < 0 || tab >= static_cast<int>(categories.size())) return {};
    return categories[static_cast<std::size_t>(tab)].Name;
}

void LobbyWindowView::OnDestroy() {
    _subscriptions.Dispose();
    ModuleView::OnDestroy();
}

}  // namespace Game
