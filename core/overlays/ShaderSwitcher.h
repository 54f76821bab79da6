/*
 * Declares a switch between two looks for a UI subtree and a collector that drives several such
 * switches. SetIsDisable, SetIsEnable, Toggle and the collector's Set all end in the two-argument
 * Switch, which does nothing if the state is unchanged and force is false. The setters only store
 * materials and sprites, so the look changes at the next Switch that takes effect.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

// Switches a UI subtree between a normal and a disabled look by swapping the
// materials (and optionally the text materials and pictures) of its graphics.
// Bound to controls and animations in the scenes.
class ShaderSwitcher : public Engine::Behaviour {
public:
    ShaderSwitcher() = default;
    // A copy shares the materials and sprites and still refers to the source's immune objects
    // until OnCloned remaps them.
    ShaderSwitcher(const ShaderSwitcher&) = default;

    // Scene settings.
    void SetMaterials(std::shared_ptr<Engine::Material> normal, std::shared_ptr<Engine::Material> disable) {
        _normal = std::move(normal);
        _disable = std::move(disable);
    }
    void SetTextMaterials(std::shared_ptr<Engine::Material> normal, std::shared_ptr<Engine::Material> disable) {
        _textNormal = std::move(normal);
        _textDisable = std::move(disable);
    }
    void SetSprites(std::shared_ptr<Engine::Sprite> normal, std::shared_ptr<Engine::Sprite> disable) {
        _spriteNormal = std::move(normal);
        _spriteDisable = std::move(disable);
    }
    // Null is ignored. An immune object is spared the common material but still receives text
    // materials and sprites.
    void AddImmunableObject(Engine::GameObject* object);

    bool IsDisable() const { return _isDisable; }
    void SetIsDisable(bool value) { Switch(value, false); }
    bool IsEnable() const { return !_isDisable; }
    void SetIsEnable(bool value) { Switch(!value, false); }
    void Switch(bool isDisable) { Switch(isDisable, false); }
    void Toggle() { Switch(!_isDisable, false); }
    // Force applies the look again in the same state, which is needed after new materials are set
    // or graphics are added.
    void Switch(bool isDisable, bool force);

    // How many looks were applied (tests and tools).
    int SwitchCount() const { return _switchCount; }

protected:
    void OnCloned(const Engine::CloneMap& map) override;

private:
    bool IsImmune(const Engine::GameObject* object) const;

    static std::vector<Engine::Component*> _temp;

    std::shared_ptr<Engine::Material> _normal;
    std::shared_ptr<Engine::Material> _disable;
    std::shared_ptr<Engine::Material> _textNormal;
    std::shared_ptr<Engine::Material> _textDisable;
    std::shared_ptr<Engine::Sprite> _spriteNormal;
    std::shared_ptr<Engine::Sprite> _spriteDisable;
    std::vector<Engine::WeakRef<Engine::GameObject>> _immunableObjects;
    // Starts as enabled, so a first Switch(false) without force applies nothing.
    bool _isDisable = false;
    int _switchCount = 0;
};

// Switches several subtrees together.
class ShaderSwitcherCollector : public Engine::Behaviour {
public:
    std::vector<Engine::WeakRef<ShaderSwitcher>> ShaderSwitchers;

    void SetEnable() { Set(true); }
    void SetDisable() { Set(false); }
    void Set(bool value);

protected:
    void OnCloned(const Engine::CloneMap& map) override;
};
