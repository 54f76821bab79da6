/*
 * Drives one palette button: a tinted swatch with a number, a check mark for a finished colour and
 * a ring for the selected one. Create builds the objects and wires them through Setup and
 * BindButton; OnCloned repeats the wiring for a copy. SetColor then supplies the colour, number
 * sprite and click handler, and a click travels from the button's event through OnClick to that
 * handler. Selected and ColorDone only show and hide parts.
 */
#include "core/palette/PaletteColorView.h"

#include "core/palette/PaletteImages.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/widgets/Button.h"

namespace PixelArtCore::Views {

void PaletteColorView::Setup(const Parts& parts) {
    _numberIcon = parts.NumberIcon;
    _backgroundIcon = parts.BackgroundIcon;
    _completeImage = parts.CompleteImage;
    _selectedImage = parts.SelectedImage;
}

void PaletteColorView::OnCloned(const Engine::CloneMap& map) {
    _numberIcon = map.Remap(_numberIcon);
    _backgroundIcon = map.Remap(_backgroundIcon);
    _completeImage = map.Remap(_completeImage);
    _selectedImage = map.Remap(_selectedImage);
    // The source's subscription captures the source view, so the clone has to subscribe itself to
    // its own button.
    BindButton(map.Remap(_button).Get());
}

void PaletteColorView::BindButton(Engine::UI::Button* button) {
    // Each call with a button adds a subscription, so bind a button once per view.
    _button = button;
    if (!button) return;
    // Held weakly because the event may outlive the view; a click then does nothing.
    Engine::WeakRef<PaletteColorView> weakView = this;
    // The subscription lives as long as the button's event.
    auto subscription = button->EventOnClick.Subscribe([weakView] {
        if (auto* v = weakView.Get()) v->OnClick();
    });
    (void)subscription;
}

void PaletteColorView::SetColor(std::shared_ptr<Engine::Sprite> colorNumber, Engine::Color32 color,
                                std::function<void()> onClick) {
    const Engine::Color tint(color);
    // Number and mark stay readable on dark and on light swatches.
    const float luminance = 0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b;
    // Yellow (1, 1, 0) has luminance 0.886 and gets dark ink; blue (0, 0, 1) has 0.114 and gets
    // white.
    const Engine::Color ink =
        luminance < 0.55f ? Engine::Color(1, 1, 1, 0.95f) : Engine::Color(0.15f, 0.14f, 0.14f, 0.9f);
    if (auto* number = _numberIcon.Get()) {
        // Tested before the next line moves the pointer away; without a sprite the icon is hidden.
        number->GetGameObject()->SetActive(static_cast<bool>(colorNumber));
        number->SetSprite(std::move(colorNumber));
        number->SetColor(ink);
    }
    if (auto* done = _completeImage.Get())
        if (auto* mark = done->GetComponent<Engine::UI::Image>()) mark->SetColor(ink);
    if (auto* background = _backgroundIcon.Get()) background->SetColor(tint);
    // The button's press tint multiplies the swatch's colour, so it must see the new one.
    if (auto* button = _button.Get()) button->RefreshBaseColor();
    _onClick = std::move(onClick);
}

void PaletteColorView::OnClick() {
    if (_onClick) _onClick();
}

void PaletteColorView::Selected(bool state) {
    if (auto* frame = _selectedImage.Get()) frame->SetActive(state);
}

// Number and check mark exclude each other. SetColor with a sprite shows the number again, so for
// a finished colour call this after it.
void PaletteColorView::ColorDone(bool state) {
    if (auto* done = _completeImage.Get()) done->SetActive(state);
    if (auto* number = _numberIcon.Get()) number->GetGameObject()->SetActive(!state);
}

PaletteColorView* PaletteColorView::Create(Engine::Transform* parent, float size) {
    using Engine::GameObject;
    auto* root = GameObject::CreateUI("PaletteColor", parent);
    root->GetRectTransform()->SetSizeDelta({size, size});

    auto image = [](const char* name, Engine::Transform* under, std::shared_ptr<Engine::Sprite> sprite, float side,
                    bool raycast) {
        auto* object = GameObject::CreateUI(name, under);
        object->GetRectTransform()->SetSizeDelta({side, side});
        auto* img = object->AddComponent<Engine::UI::Image>();
        img->SetSprite(std::move(sprite));
        img->SetRaycastTarget(raycast);
        return img;
    };
    // For size 100 the ring is 100 wide, the swatch 78, the number 62 and the check 60. Only the
    // swatch takes raycasts, as the button sits on it.
    auto* frame = image("Selected", root->GetTransform(), PaletteImages::RingSprite(), size, false);
    frame->SetColor(Engine::Color::Hex(0x5A4E45));
    auto* swatch = image("Background", root->GetTransform(), PaletteImages::DiscSprite(), size * 0.78f, true);
    auto* number = image("Number", swatch->GetTransform(), nullptr, size * 0.62f, false);
    auto* check = image("Complete", swatch->GetTransform(), PaletteImages::CheckSprite(), size * 0.6f, false);
    check->SetColor(Engine::Color(1, 1, 1, 0.95f));

    auto* view = root->AddComponent<PaletteColorView>();
    view->Setup({number, swatch, check->GetGameObject(), frame->GetGameObject()});
    // A new view starts unselected and unfinished.
    frame->GetGameObject()->SetActive(false);
    check->GetGameObject()->SetActive(false);

    view->BindButton(swatch->GetGameObject()->AddComponent<Engine::UI::Button>());
    return view;
}

}  // namespace PixelArtCore::Views
