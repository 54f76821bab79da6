#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/lobby/LobbyWindowModel.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI
namespace MetaEngine {
class TabScrollNavigationView;
}
namespace PixelArtCore {
class PatternTexture;
}

namespace Game {

// The lobby's face: a header with the bomb and hint counts, the settings
// and import buttons, and the tab navigation with the gallery and the
// player's own works. On its model it shows the counts (and every later
// change of them) and, kNavigationDelay seconds later, gives the navigation
// both lists, which opens the gallery. Main thread only.
class LobbyWindowView final : public MetaEngine::ModuleView<LobbyWindowModel> {
public:
    static constexpr double kNavigationDelay = 0.5;  // seconds of game time

    Engine::Event<> EventOnBottomTabClick;
    Engine::Event<> EventOnSettingsClick;
    Engine::Event<> EventOnImportClick;

    struct Parts {
        Engine::UI::Text* bombAmountText = nullptr;
        Engine::UI::Text* hintAmountText = nullptr;
        Engine::UI::Button* settingsButton = nullptr;
        Engine::UI::Button* importButton = nullptr;
        MetaEngine::TabScrollNavigationView* navigationView = nullptr;
        PixelArtCore::PatternTexture* patternTexture = nullptr;
    };
    void SetParts(const Parts& parts);

    // The own works to show the next time their button is used.
    void UpdateMyWork(const std::vector<CategoryData>& myWork);

    MetaEngine::TabScrollNavigationView* Navigation() const { return _navigationView.Get(); }
    PixelArtCore::PatternTexture* GetPatternTexture() const { return _patternTexture.Get(); }
    Engine::UI::Text* BombAmountText() const { return _bombAmountText.Get(); }
    Engine::UI::Text* HintAmountText() const { return _hintAmountText.Get(); }
    // Whether the navigation has been given its lists.
    bool NavigationReady() const { return _navigationReady; }
    // "gallery" or "mywork", and the name of the category on screen ("" when there is none).
    std::string Page() const;
    std::string CategoryName() const;

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::UI::Text> _bombAmountText;
    Engine::WeakRef<Engine::UI::Text> _hintAmountText;
    Engine::WeakRef<Engine::UI::Button> _settingsButton;
    Engine::WeakRef<Engine::UI::Button> _importButton;
    Engine::WeakRef<MetaEngine::TabScrollNavigationView> _navigationView;
    Engine::WeakRef<PixelArtCore::PatternTexture> _patternTexture;
    Engine::CompositeDisposable _subscriptions;
    bool _navigationReady = false;
};

}  // namespace Game
