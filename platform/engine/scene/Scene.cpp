/*
 * Builds a new list of the scene's root game objects from its root transforms, in stored order.
 */
#include "platform/engine/scene/Scene.h"

#include "platform/engine/scene/Transform.h"

namespace Engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto* t : _roots) out.push_back(t->GetGameObject());
    return out;
}

}  // namespace Engine
