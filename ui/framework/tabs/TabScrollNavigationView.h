#pragma once

#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Math.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/tabs/CategoryData.h"
#include "ui/framework/tabs/TabElementView.h"
#include "ui/framework/tabs/TabScrollNavigationComponent.h"

namespace MetaEngine {

// The navigation's face: the bottom bar's two buttons (the gallery and the
// player's own works) over the tabs and pages. The active button is the
// highlighted, disabled one; the other rebuilds the tabs and pages for its
// list. Main thread only.
class TabScrollNavigationView final : public BehaviourComponent {
public:
    // Raised on every switch of the bottom bar, before the rebuild.
    Engine::Event<> EventBottomTabClickClick;

    void SetParts(TabScrollNavigationComponent* navigationComponent, std::vector<ButtonIcon*> bottomButtons,
                  Engine::Color selectedColor, Engine::Color deselectedColor);

    // Stores both lists and the device class, wires the bottom bar and opens the gallery.
    void SetCategoryData(std::vector<Game::CategoryData> galleryData, std::vector<Game::CategoryData> myWorkData,
                         Game::DeviceType deviceType);
    // Replaces the own works; shown the next time that button is used.
    void UpdateMyWork(std::vector<Game::CategoryData> myWorkData);

    NavigationType Current() const { return _current; }
    TabScrollNavigationComponent* Navigation() const { return _navigationComponent.Get(); }
    const std::vector<ButtonIcon*>& BottomButtons() const { return _bottomButtons; }

protected:
    void OnDestroy() override;

private:
    void InitNavigation();
    void OpenTab(NavigationType navigation, const std::vector<Game::CategoryData>& categoryData, bool showClear);

    Engine::WeakRef<TabScrollNavigationComponent> _navigationComponent;
    std::vector<ButtonIcon*> _bottomButtons;
    Engine::Color _selectedColor;
    Engine::Color _deselectedColor;
    std::vector<Game::CategoryData> _galleryData;
    std::vector<Game::CategoryData> _myWorkData;
    Game::DeviceType _deviceType = Game::DeviceType::Standard;
    NavigationType _current = NavigationType::Main;
    Engine::CompositeDisposable _buttonSubscriptions;
};

}  // namespace MetaEngine
