/*
 * Builds the object tree that screens are later parented into and returns raw pointers to its
 * three layer components. Creation order matters, because later siblings draw over earlier ones:
 * windows first, popups nested inside them, then panels on top.
 */
#include "ui/framework/GameLayers.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"

namespace Game::Components {

namespace {
// The dimming of a popup's backdrop: the palette's ink, soft.
constexpr Engine::Color kBackdrop = Engine::Color::Hex(0x2E2A3A, 0.42f);

// Anchors at the parent's opposite corners with zero offsets keep the rect equal to the parent's,
// even when the canvas is resized.
Engine::GameObject* Stretched(const char* name, Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::CreateUI(name, parent);
    Engine::RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    return go;
}
}  // namespace

ScreenLayers BuildScreenLayers(Engine::Transform* canvas) {
    ScreenLayers layers;
    Engine::GameObject* windows = Stretched("WindowsLayer", canvas);
    layers.Windows = windows->AddComponent<WindowsLayer>();

    Engine::GameObject* popups = Stretched("PopupLayer", windows->GetTransform());
    layers.Popups = popups->AddComponent<MetaEngine::WindowParaLayer>();
    Engine::GameObject* backdrop = Stretched("DarkenBackground", popups->GetTransform());
    // Catches the taps meant for the screen behind the popup.
    backdrop->AddComponent<Engine::UI::Image>()->SetColor(kBackdrop);
    // Starts inactive, since an active full-size image would dim the screen and take its taps with
    // no popup open.
    backdrop->SetActive(false);
    layers.Popups->SetDarkenBgObject(backdrop);
    layers.Windows->SetParaLayer(layers.Popups);

    Engine::GameObject* panels = Stretched("PanelsLayer", canvas);
    layers.Panels = panels->AddComponent<PanelsLayer>();
    Engine::GameObject* hud = Stretched("HudPanels", panels->GetTransform());
    Engine::GameObject* overlay = Stretched("OverlayPanels", panels->GetTransform());
    // Fill this before the first SetContainer call: ParaLayerLookup caches the list once it has
    // entries, and later edits need Reset.
    layers.Panels->priorityLayers.paraLayers = {
        {MetaEngine::PanelPriority::Hud, hud->GetTransform()},
        {MetaEngine::PanelPriority::Overlay, overlay->GetTransform()},
    };
    return layers;
}

}  // namespace Game::Components
