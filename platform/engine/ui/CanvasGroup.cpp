/*
 * Works out an object's effective alpha from the enabled groups on it and its ancestors: 0.5 under
 * 0.5 gives 0.25.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {

float CanvasGroup::EffectiveAlpha(const Engine::GameObject* object) {
    float alpha = 1;
    for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        for (auto* group : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!group->IsEnabled()) continue;
            alpha *= group->Alpha();
            // Only noted here, so other groups on the same object still count.
            if (group->IgnoreParentGroups()) stop = true;
        }
        if (stop) break;
    }
    return alpha;
}

}  // namespace Engine::UI
