/*
 * Sizes and scales its own rectangle to the parent in LateUpdate, working again only when the
 * parent's size changed or a setter reset the remembered width to -1.
 */
#include "ui/screens/lobby/LobbyPagesFit.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"

namespace Game {

void LobbyPagesFit::LateUpdate() {
    Engine::RectTransform* rect = GetGameObject()->GetRectTransform();
    if (!rect) return;
    const Engine::Rect parent = rect->ParentRect();
    const float width = parent.width;
    const float height = parent.height;
    if (width <= 0 || (width == _lastWidth && height == _lastHeight)) return;
    _lastWidth = width;
    _lastHeight = height;
    _scale = _designWidth > width ? width / _designWidth : 1.0f;
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({0, -_top});
    // Dividing by the scale cancels it on screen: a design width of 1000 in a parent of 800 gives
    // scale 0.8 and a width of 800 / 0.8 = 1000, which is drawn 800 wide. The height is treated
    // alike, so the pages still reach the bottom inset.
    rect->SetSizeDelta({width / _scale, std::max(0.0f, height - _top - _bottom) / _scale});
    rect->SetLocalScale({_scale, _scale, 1});
}

}  // namespace Game
