#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Math.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/tabs/CategoryData.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class Graphic;
class Text;
}  // namespace UI
}  // namespace Engine

namespace MetaEngine {

// One tab of the strip: a label, an underline on the selected tab, and a
// click that selects it. The selected tab cannot be pressed again.
class TabElementView final : public BehaviourComponent {
public:
    void SetParts(Engine::UI::Button* tabButton, Engine::UI::Text* tabText, Engine::GameObject* activeLine,
                  Engine::Color selectedColor, Engine::Color deselectedColor);

    // Keeps `onClick`, sets the label when it is not empty, selects or deselects.
    void Init(const std::string& buttonLabel, std::function<void()> onClick, bool state);
    void Selected(bool state);

    std::string Name() const;
    bool IsSelected() const { return _selected; }
    Engine::UI::Button* TabButton() const { return _tabButton.Get(); }
    Engine::GameObject* ActiveLine() const { return _activeLine.Get(); }

protected:
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::UI::Button> _tabButton;
    Engine::WeakRef<Engine::UI::Text> _tabText;
    Engine::WeakRef<Engine::GameObject> _activeLine;
    Engine::Color _selectedColor;
    Engine::Color _deselectedColor;
    std::function<void()> _eventOnClick;
    Engine::DisposablePtr _clickSubscription;
    bool _selected = false;
};

// A bottom-bar button with an icon, tagged with the list it opens.
class ButtonIcon final : public BehaviourComponent {
public:
    void SetParts(Engine::UI::Button* button, Engine::UI::Graphic* icon, NavigationType type);
    Engine::UI::Button* Button() const { return _button.Get(); }
    Engine::UI::Graphic* Icon() const { return _icon.Get(); }
    NavigationType Type() const { return _type; }

private:
    Engine::WeakRef<Engine::UI::Button> _button;
    Engine::WeakRef<Engine::UI::Graphic> _icon;
    NavigationType _type = NavigationType::Main;
};

}  // namespace MetaEngine
