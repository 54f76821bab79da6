#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/di/Container.h"
#include "ui/framework/ModuleController.h"

namespace Engine {
class Component;
}

namespace MetaEngine {

// Pairs module views with their controllers and keeps the idle controllers
// in one pool per controller class. The pairs come from a table written by
// hand in the app, one Register call per screen:
//
//     moduleManager.Register<LobbyWindowView, LobbyWindowController>();
//
// A controller is made with its constructor without arguments and handed to
// the container's Inject hook once; it is reused, never freed. The pools live
// as long as this manager (one game scene), so a controller never outlives
// the services it was injected with. Main thread only.
class ModuleManager : public Platform::IInitializable, public std::enable_shared_from_this<ModuleManager> {
public:
    // `context` injects the controllers; nullptr leaves them uninjected (tests).
    explicit ModuleManager(Platform::Container& context) : _context(&context) {}
    ModuleManager() = default;

    // Maps TView to TController (a later registration of TView replaces the earlier).
    template <class TView, class TController>
    void Register() {
        static_assert(std::is_base_of_v<ModuleComponent, TView>, "a module view derives from ModuleComponent");
        static_assert(std::is_base_of_v<ModuleController<TView>, TController>,
                      "the controller derives from ModuleController of its view");
        static_assert(std::is_default_constructible_v<TController>, "a controller has a constructor without arguments");
        _controllersMap.insert_or_assign(std::type_index(typeid(TView)), Entry{
            std::type_index(typeid(TController)), [](Platform::Container* context) -> std::shared_ptr<IModuleController> {
                auto controller = std::make_shared<TController>();
                if constexpr (Platform::Injectable<TController>) {
                    if (context) controller->Inject(*context);
                }
                return controller;
            }});
        _controllersPool[std::type_index(typeid(TController))];
    }

    // Gives every registered controller class an empty pool.
    void Initialize() override;

    // For each module view on `component`'s object, in component order: a
    // controller from its pool (made when the pool is empty), given `data`
    // and the view, appended to `controllers`. A disabled view or one without
    // a controller class is skipped with the error "Skip controller for view "
    // followed by its object's name.
    void Subscribe(Engine::Component* component, std::vector<std::shared_ptr<IModuleController>>& controllers,
                   const std::shared_ptr<WindowData>& data);
    // Puts a controller back at the end of its class's pool.
    void PopController(std::shared_ptr<IModuleController> controller);

    bool IsRegistered(std::type_index viewType) const { return _controllersMap.count(viewType) != 0; }
    // Idle controllers of a class.
    template <class TController>
    std::size_t PoolCount() const {
        auto it = _controllersPool.find(std::type_index(typeid(TController)));
        return it == _controllersPool.end() ? 0 : it->second.size();
    }
    // Controllers made so far, of every class.
    std::size_t CreatedCount() const { return _created; }

private:
    struct Entry {
        std::type_index controllerType;
        std::function<std::shared_ptr<IModuleController>(Platform::Container*)> create;
    };

    Platform::Container* _context = nullptr;
    std::unordered_map<std::type_index, std::deque<std::shared_ptr<IModuleController>>> _controllersPool;
    std::unordered_map<std::type_index, Entry> _controllersMap;
    std::size_t _created = 0;
};

}  // namespace MetaEngine
