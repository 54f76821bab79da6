/*
 * Keeps the list of enabled raycasters that the event system searches, and answers point queries
 * against a single raycaster. Components enter the list in OnEnable and leave it in OnDisable, so
 * it holds plain pointers that it does not own.
 */
#include "platform/engine/ui/events/BaseRaycaster.h"

#include <algorithm>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {
namespace {

std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> registry;
    return registry;
}

}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() {
    return Registry();
}

void BaseRaycaster::OnEnable() {
    auto& r = Registry();
    // A second entry would make the raycaster cast twice for the same point.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void BaseRaycaster::OnDisable() {
    std::erase(Registry(), this);
}

std::vector<RaycastResult> BaseRaycaster::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> results;
    if (IsActiveAndEnabled()) Raycast(screenPoint, results);
    return results;
}

bool BaseRaycaster::HitsObject(const GameObject* object, Vector2 screenPoint, bool onlyFirst) {
    auto hits = RaycastAll(screenPoint);
    if (hits.empty()) return false;
    // Raycast appends topmost first, so the front hit is the one on top.
    if (onlyFirst) return hits.front().gameObject.Get() == object;
    return std::any_of(hits.begin(), hits.end(), [&](const RaycastResult& r) { return r.gameObject.Get() == object; });
}

const Camera* PointerEventData::PressEventCamera() const {
    // Without a module this gives nullptr, the same answer as a raycaster working in screen
    // pixels.
    return pointerPressRaycast.module ? pointerPressRaycast.module.Get()->EventCamera() : nullptr;
}
const Camera* PointerEventData::EnterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module.Get()->EventCamera() : nullptr;
}

}  // namespace Engine::UI
