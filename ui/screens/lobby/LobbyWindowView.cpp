/*
 * Binds the lobby's widgets to its model and answers what the tab navigation currently shows.
 * SetParts has to come before the model, because OnModelSet subscribes only to the parts it finds
 * at that moment. From then on the counts follow their observables, a timer hands the category
 * lists to the navigation and raises _navigationReady, and a callback on every update matches the
 * empty hint to the open tab. The hint and CategoryName wait for that flag, while Page does not.
 */
#include "ui/screens/lobby/LobbyWindowView.h"

#include "core/textures/PatternTexture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/Observable.h"
#include "ui/framework/tabs/CategoryView.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"
#include "ui/screens/lobby/LobbyPagesFit.h"

namespace Game {

void LobbyWindowView::SetParts(const Parts& parts) {
    _bombAmountText = parts.bombAmountText;
    _hintAmountText = parts.hintAmountText;
    _settingsButton = parts.settingsButton;
    _importButton = parts.importButton;
    _navigationView = parts.navigationView;
    _patternTexture = parts.patternTexture;
    _pagesFit = parts.pagesFit;
    _emptyHint = parts.emptyHint;
    _emptyText = parts.emptyText;
    // Hidden until RefreshEmptyHint finds an empty category, so the hint doesn't show while the
    // lists are still pending.
    if (auto* hint = _emptyHint.Get()) hint->SetActive(false);
}

// Adds the padding of both sides, the columns and the gaps between them. There is one gap fewer
// than columns: three columns would add 2 * 20 = 40.
float LobbyWindowView::GridWidth(Game::DeviceType deviceType) {
    using MetaEngine::CategoryView;
    constexpr float kSpacing = 20;  // between the columns of the page template
    switch (deviceType) {
        case Game::DeviceType::Tablet:
            return 2 * CategoryView::kLeftPaddingTablet + CategoryView::kTabletColumnCount * CategoryView::kTabletItemSize.x +
                   (CategoryView::kTabletColumnCount - 1) * kSpacing;
        case Game::DeviceType::Long:
            return 2 * CategoryView::kLeftPaddingLong + CategoryView::kMobileColumnCount * CategoryView::kLongItemSize.x +
                   (CategoryView::kMobileColumnCount - 1) * kSpacing;
        case Game::DeviceType::Standard:
            // Standard leaves the switch for the return below, as would a value without a case, so
            // each input gets a width.
            break;
    }
    return 2 * CategoryView::kLeftPaddingStandard + CategoryView::kMobileColumnCount * CategoryView::kStandardItemSize.x +
           (CategoryView::kMobileColumnCount - 1) * kSpacing;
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
    // The model is read again when the timer fires, so the navigation gets the lists as they are
    // then, not as they were at binding. The flag is raised last; if the model or navigation is
    // gone by then, it stays false and the hint stays hidden.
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
    if (auto* fit = _pagesFit.Get()) fit->SetDesignWidth(GridWidth(model->DeviceType));
    // Polling picks up tab switches and changed lists alike, without an event for either.
    _subscriptions.Add(Platform::Observable::EveryUpdate([this] { RefreshEmptyHint(); }));
}

bool LobbyWindowView::EmptyHintShown() const {
    const auto* hint = _emptyHint.Get();
    return hint && hint->ActiveSelf();
}

// Works out the wanted state from scratch on each update and touches the widgets only where it
// differs.
void LobbyWindowView::RefreshEmptyHint() {
    auto* hint = _emptyHint.Get();
    if (!hint) return;
    const auto* navigation = _navigationView.Get();
    const auto* component = navigation ? navigation->Navigation() : nullptr;
    bool empty = false;
    std::string text;
    if (_navigationReady && component) {
        const auto& categories = component->Categories();
        const int tab = component->CurrentTab();
        const bool mine = navigation->Current() == MetaEngine::NavigationType::MyWork;
        // With no categories at all there is no tab to look at, so this text serves both pages.
        if (categories.empty()) {
            empty = true;
            text = "The library is on its way.\nCome back in a little while.";
        } else if (tab >= 0 && tab < static_cast<int>(categories.size())) {
            const auto& items = categories[static_cast<std::size_t>(tab)].Items;
            // A category without a list counts as empty, just like one whose list has no items.
            empty = !items || items->empty();
            // The text is chosen even for a filled category but is used only when empty is true.
            // On the player's own page, tab 0 gets the text about begun pictures and later tabs
            // the one about finished ones.
            if (!mine) text = "No pictures here yet.";
            else if (tab == 0) text = "Pictures you begin will wait for you here.";
            else text = "Finished pictures are kept here.";
        }
    }
    if (empty) {
        // The label is written before the hint is activated, so the hint doesn't appear with the
        // previous tab's text.
        if (auto* label = _emptyText.Get(); label && label->GetText() != text) label->SetText(text);
    }
    if (hint->ActiveSelf() != empty) hint->SetActive(empty);
}

void LobbyWindowView::UpdateMyWork(const std::vector<CategoryData>& myWork) {
    if (auto* navigation = _navigationView.Get()) navigation->UpdateMyWork(myWork);
}

// Without a navigation view this answers "gallery".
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
    // The index is checked before use: with three categories, 0 to 2 give a name, while -1 or 3
    // gives "".
    if (tab < 0 || tab >= static_cast<int>(categories.size())) return {};
    return categories[static_cast<std::size_t>(tab)].Name;
}

void LobbyWindowView::OnDestroy() {
    // The timer and update callbacks capture a plain this, so they have to be cancelled before the
    // view goes away.
    _subscriptions.Dispose();
    ModuleView::OnDestroy();
}

}  // namespace Game
