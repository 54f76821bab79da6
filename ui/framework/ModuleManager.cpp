/*
 * Matches each module view on a screen's object to a controller by runtime class, reusing idle
 * controllers before making new ones. Subscribe takes from the front of a pool and PopController
 * returns to the back.
 */
#include "ui/framework/ModuleManager.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"

namespace MetaEngine {

// Clearing drops idle controllers too, while _created keeps its count.
void ModuleManager::Initialize() {
    for (auto& [view, entry] : _controllersMap) _controllersPool[entry.controllerType].clear();
}

void ModuleManager::Subscribe(Engine::Component* component, std::vector<std::shared_ptr<IModuleController>>& controllers,
                              const std::shared_ptr<WindowData>& data) {
    Engine::GameObject* object = component ? component->GetGameObject() : nullptr;
    if (!object) return;
    for (ModuleComponent* module : object->GetComponents<ModuleComponent>()) {
        // Through a reference, typeid yields the object's real class, so a subclass of a
        // registered view is not matched.
        const ModuleComponent& view = *module;
        auto it = _controllersMap.find(std::type_index(typeid(view)));
        if (!module->IsEnabled() || it == _controllersMap.end()) {
            Engine::Log::Error("Skip controller for view " + object->Name());
            continue;
        }
        auto& pool = _controllersPool[it->second.controllerType];
        if (pool.empty()) {
            pool.push_back(it->second.create(_context));
            ++_created;
        }
        std::shared_ptr<IModuleController> controller = std::move(pool.front());
        pool.pop_front();
        // Data goes in first so that the controller's Subscribe can already read it.
        if (data) controller->AddData(data);
        controller->Subscribe(module);
        controllers.push_back(std::move(controller));
    }
}

// Neither UnSubscribe nor Dispose is called here; the caller does that first, or old data stays
// for the next screen.
void ModuleManager::PopController(std::shared_ptr<IModuleController> controller) {
    if (!controller) return;
    const IModuleController& c = *controller;
    _controllersPool[std::type_index(typeid(c))].push_back(std::move(controller));
}

}  // namespace MetaEngine
