#pragma once

#include <functional>
#include <memory>

#include "platform/engine/render/Sprite.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
class Image;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore::Views {

// The palette button of one colour: its number over a swatch of the colour, a
// frame while it is selected and a mark once the colour is finished.
class PaletteColorView : public Engine::Behaviour {
public:
    PaletteColorView() = default;
    PaletteColorView(const PaletteColorView&) = default;

    // Scene settings; any of them may be absent.
    struct Parts {
        Engine::UI::Image* NumberIcon = nullptr;
        Engine::UI::Image* BackgroundIcon = nullptr;
        Engine::GameObject* CompleteImage = nullptr;
        Engine::GameObject* SelectedImage = nullptr;
    };
    void Setup(const Parts& parts);

    void SetColor(std::shared_ptr<Engine::Sprite> colorNumber, Engine::Color32 color, std::function<void()> onClick);
    void OnClick();
    void Selected(bool state);
    void ColorDone(bool state);

    // A complete palette button (swatch, number, frame, done mark) wired to its Button.
    static PaletteColorView* Create(Engine::Transform* parent, float size);

    Engine::UI::Image* NumberIcon() const { return _numberIcon.Get(); }
    Engine::UI::Image* BackgroundIcon() const { return _backgroundIcon.Get(); }
    Engine::GameObject* CompleteImage() const { return _completeImage.Get(); }
    Engine::GameObject* SelectedImage() const { return _selectedImage.Get(); }

protected:
    void OnCloned(const Engine::CloneMap& map) override;

private:
    // Makes the button's clicks this view's OnClick (a copy binds its own button again).
    void BindButton(Engine::UI::Button* button);

    Engine::WeakRef<Engine::UI::Button> _button;
    Engine::WeakRef<Engine::UI::Image> _numberIcon;
    Engine::WeakRef<Engine::UI::Image> _backgroundIcon;
    Engine::WeakRef<Engine::GameObject> _completeImage;
    Engine::WeakRef<Engine::GameObject> _selectedImage;
    std::function<void()> _onClick;
};

}  // namespace PixelArtCore::Views
