#pragma once

#include "platform/engine/scene/RectTransform.h"

namespace Engine::UI {

// The layout pass over a subtree: layout inputs bottom-up and controllers
// top-down (fitters of an object before its groups), horizontal then
// vertical. Canvases run it every frame in which anything moved or changed.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace Engine::UI
