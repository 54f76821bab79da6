#pragma once

#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/events/PointerEventData.h"

namespace Engine::UI {

// Finds what lies under a screen point. Enabled raycasters register
// themselves with the event system; a disabled one finds nothing, so nothing
// it covers receives input.
class BaseRaycaster : public Behaviour {
public:
    BaseRaycaster() { SetReceivesFrameCalls(false); }

    // Appends the hits under `screenPoint`, topmost first.
    virtual void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) = 0;
    // The camera that turns screen points into this raycaster's world (nullptr: screen pixels).
    virtual const Camera* EventCamera() const = 0;

    // The hits under a point, topmost first; none while disabled.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Whether the topmost hit (onlyFirst) or any hit is `object`.
    bool HitsObject(const GameObject* object, Vector2 screenPoint, bool onlyFirst);

    // Enabled raycasters in the order they were enabled.
    static const std::vector<BaseRaycaster*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::UI
