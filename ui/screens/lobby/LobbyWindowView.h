#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/lobby/LobbyWindowModel.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine
namespace MetaEngine {
class TabScrollNavigationView;
}
namespace PixelArtCore {
class PatternTexture;
}

namespace Game {

class LobbyPagesFit;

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
        LobbyPagesFit* pagesFit = nullptr;   // may be null
        Engine::GameObject* emptyHint = nullptr;   // shown over a category without pictures; may be null
        Engine::UI::Text* emptyText = nullptr;
    };
    void SetParts(const Parts& parts);

    // The own works to show the next time their button is used.
    void UpdateMyWork(const std::vector<CategoryData>& myWork);

    MetaEngine::TabScrollNavigationView* Navigation() const { return _navigationView.Get(); }
    PixelArtCore::PatternTexture* GetPatternTexture() const { return _patternTexture.Get(); }
    Engine::UI::Text* BombAmountText() const { return _bombAmountText.Get(); }
    Engine::UI::Text* HintAmountText() const { return _hintAmountText.Get(); }
    // The width a device class's grid needs (its padding on both sides, its columns and their spacing).
    static float GridWidth(Game::DeviceType deviceType);
    bool EmptyHintShown() const;

    // Whether the navigation has been given its lists.
    bool NavigationReady() const { return _navigationReady; }
    // "gallery" or "mywork", and the name of the category on screen ("" when there is none).
    std::string Page() const;
    std::string CategoryName() const;

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    void RefreshEmptyHint();

    Engine::WeakRef<Engine::UI::Text> _bombAmountText;
    Engine::WeakRef<Engine::UI::Text> _hintAmountText;
    Engine::WeakRef<Engine::UI::Button> _settingsButton;
    Engine::WeakRef<Engine::UI::Button> _importButton;
    Engine::WeakRef<MetaEngine::TabScrollNavigationView> _navigationView;
    Engine::WeakRef<PixelArtCore::PatternTexture> _patternTexture;
    Engine::WeakRef<LobbyPagesFit> _pagesFit;
    Engine::WeakRef<Engine::GameObject> _emptyHint;
    Engine::WeakRef<Engine::UI::Text> _emptyText;
    Engine::CompositeDisposable _subscriptions;
    bool _navigationReady = false;
};

}  // namespace Game
