#pragma once

#include "platform/engine/scene/Component.h"

namespace Engine::UI {

// Fades and gates a whole subtree: the alphas of nested groups multiply
// (unless a group ignores its parents); interactable and blocksRaycasts are
// read by the input layer.
class CanvasGroup : public Behaviour {
public:
    CanvasGroup() { SetReceivesFrameCalls(false); }

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    // The alpha that reaches graphics of this object: the product of the enabled groups up the chain.
    static float EffectiveAlpha(const Engine::GameObject* object);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine::UI
