/*
 * Applies one of two looks to the graphics under an object. Switch records the state, collects the
 * child components and gives each matching graphic its material, text material or sprite; the
 * collector passes one call on to several switchers. The references a clone copied are remapped in
 * OnCloned.
 */
#include "core/overlays/ShaderSwitcher.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"

// Scratch list shared by all switchers and valid only inside Switch, which clears it so that no
// component pointers linger.
std::vector<Engine::Component*> ShaderSwitcher::_temp;

void ShaderSwitcher::AddImmunableObject(Engine::GameObject* object) {
    if (object) _immunableObjects.emplace_back(object);
}

bool ShaderSwitcher::IsImmune(const Engine::GameObject* object) const {
    return std::any_of(_immunableObjects.begin(), _immunableObjects.end(),
                       [object](const Engine::WeakRef<Engine::GameObject>& o) { return o.Get() == object; });
}

void ShaderSwitcher::Switch(bool isDisable, bool force) {
    if (isDisable == _isDisable && !force) return;
    _isDisable = isDisable;
    ++_switchCount;
    const auto& material = isDisable ? _disable : _normal;
    const auto& textMaterial = isDisable ? _textDisable : _textNormal;
    const auto& sprite = isDisable ? _spriteDisable : _spriteNormal;

    Engine::GameObject* self = GetGameObject();
    if (!self) return;
    _temp = self->GetComponentsInChildren<Engine::Component>(false);
    for (Engine::Component* component : _temp) {
        auto* graphic = dynamic_cast<Engine::UI::Graphic*>(component);
        if (!graphic) continue;
        // The switched kinds: UI images, raw images and texts.
        const bool switched = dynamic_cast<Engine::UI::Image*>(graphic) ||
                              dynamic_cast<Engine::UI::RawImage*>(graphic) || dynamic_cast<Engine::UI::Text*>(graphic);
        // Comes before the text step: a text gets the common material here, and a text material,
        // if set, replaces it below.
        if (switched && !IsImmune(graphic->GetGameObject())) graphic->SetMaterial(material);
        // Text materials and pictures reach immune objects too.
        if (auto* text = dynamic_cast<Engine::UI::Text*>(graphic); text && textMaterial)
            text->SetMaterial(textMaterial);
        if (auto* image = dynamic_cast<Engine::UI::Image*>(graphic); image && sprite) image->SetSprite(sprite);
    }
    _temp.clear();
}

void ShaderSwitcher::OnCloned(const Engine::CloneMap& map) {
    // Otherwise the clone would go on sparing the source's objects instead of its own.
    for (auto& object : _immunableObjects) object = map.Remap(object);
}

void ShaderSwitcherCollector::Set(bool value) {
    // True means enabled here, so the value is inverted for Switch; expired references are
    // skipped.
    for (auto& switcher : ShaderSwitchers)
        if (auto* s = switcher.Get()) s->Switch(!value, false);
}

void ShaderSwitcherCollector::OnCloned(const Engine::CloneMap& map) {
    for (auto& switcher : ShaderSwitchers) switcher = map.Remap(switcher);
}
