#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/SignalBus.h"
#include "platform/di/TypeName.h"
#include "platform/engine/core/Disposable.h"

namespace Platform {

class Container;

// Roles a service takes by implementing them. Start runs Initialize in
// binding order; Tick and LateTick run every frame in binding order; Dispose
// (Engine::IDisposable) runs in reverse binding order.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};
class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

// Has `void Inject(Platform::Container&)`: called once, after creation, to
// resolve what the object needs.
template <class T>
concept Injectable = requires(T& object, Container& container) {
    object.Inject(container);
};

// The dependency-injection container: every binding is one shared instance.
//
//     container.Bind<DataHolderManager>();                                 // own type
//     container.BindInterfacesAndSelf<NetHandler>();                       // own type, roles
//     container.BindInterfaces<AdsManager, IAdsManager>();                 // IAdsManager and roles only
//     container.BindInterfacesAndSelf<WindowManager, IWindowManager<WindowId>>();
//     container.Start();
//
// The container creates a service on first Resolve (or at Start) with a
// `T(Container&)` constructor when it has one, else `T()`, then calls its
// Inject hook; an existing instance can be bound instead. Only the
// interfaces named in a binding can be resolved, but the Interfaces forms
// also enrol the service in every role it implements. Misuse (binding twice,
// resolving what is not bound, a cycle of constructors) raises
// std::logic_error with a message starting "[Container]". Main thread only.
class Container {
public:
    Container() = default;
    ~Container();  // disposes, when started and not disposed yet
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    template <class T>
    void Bind(std::shared_ptr<T> instance = nullptr) {
        auto& binding = AddBinding<T>(std::move(instance), false);
        Expose<T, T>(binding);
    }
    template <class T, class... TInterfaces>
    void BindInterfacesAndSelf(std::shared_ptr<T> instance = nullptr) {
        auto& binding = AddBinding<T>(std::move(instance), true);
        Expose<T, T>(binding);
        (Expose<T, TInterfaces>(binding), ...);
    }
    template <class T, class... TInterfaces>
    void BindInterfaces(std::shared_ptr<T> instance = nullptr) {
        auto& binding = AddBinding<T>(std::move(instance), true);
        (Expose<T, TInterfaces>(binding), ...);
    }
    // Binds a new SignalBus as its own type and returns it.
    SignalBus& InstallSignalBus();

    template <class T>
    std::shared_ptr<T> Resolve() {
        auto it = _exposed.find(typeid(T));
        if (it == _exposed.end()) Fail("nothing is bound as " + TypeName<T>());
        return std::static_pointer_cast<T>(it->second.cast(Ensure(*it->second.binding)));
    }
    template <class T>
    std::shared_ptr<T> TryResolve() {
        return HasBinding<T>() ? Resolve<T>() : nullptr;
    }
    template <class T>
    bool HasBinding() const {
        return _exposed.count(typeid(T)) != 0;
    }

    // Injects an object the container did not create.
    template <Injectable T>
    void Inject(T& object) {
        object.Inject(*this);
    }
    // Creates an object outside the bindings (a controller, a state) and injects it.
    template <class T, class... Args>
    std::shared_ptr<T> Instantiate(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        if constexpr (Injectable<T>) object->Inject(*this);
        return object;
    }

    // Creates and injects every binding in order, then runs Initialize in
    // order. Once. An error from a service's start comes out of Start; errors
    // from Tick, LateTick and Dispose are logged and the other services go on.
    void Start();
    void Tick();
    void LateTick();
    // Runs Dispose in reverse binding order, once; ticking stops.
    void Dispose();
    bool IsStarted() const { return _started; }
    bool IsDisposed() const { return _disposed; }

    // Ticks from MetaEngine::Loops::Update and late-ticks from
    // MetaEngine::Loops::PreLateUpdate until the handle, Dispose or the
    // container's end stops it.
    Engine::DisposablePtr AttachToFrameLoop();

private:
    struct Binding {
        std::string name;
        std::shared_ptr<void> instance;  // holds a T
        std::function<std::shared_ptr<void>(Container&)> create;
        std::function<void(Container&)> inject;
        std::function<void(Binding&)> takeRoles;  // fills the role pointers from the instance
        bool roles = false;
        enum class State { Empty, Creating, Ready } state = State::Empty;
        IInitializable* initializable = nullptr;
        ITickable* tickable = nullptr;
        ILateTickable* lateTickable = nullptr;
        Engine::IDisposable* disposable = nullptr;
    };
    struct Exposure {
        Binding* binding;
        std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> cast;
    };

    [[noreturn]] static void Fail(const std::string& message);

    template <class T>
    Binding& AddBinding(std::shared_ptr<T> instance, bool roles) {
        if (_started) Fail("cannot bind " + TypeName<T>() + " once the container has started");
        auto binding = std::make_unique<Binding>();
        binding->name = TypeName<T>();
        binding->roles = roles;
        if (instance) {
            binding->instance = std::move(instance);
        } else {
            binding->create = [](Container& container) -> std::shared_ptr<void> {
                if constexpr (std::is_constructible_v<T, Container&>) {
                    return std::make_shared<T>(container);
                } else if constexpr (std::is_default_constructible_v<T>) {
                    return std::make_shared<T>();
                } else {
                    static_assert(std::is_default_constructible_v<T>,
                                  "a bound type needs T(Platform::Container&) or T(), or an instance");
                    return nullptr;
                }
            };
        }
        if constexpr (Injectable<T>) {
            Binding* raw = binding.get();
            binding->inject = [raw](Container& container) {
                std::static_pointer_cast<T>(raw->instance)->Inject(container);
            };
        }
        binding->takeRoles = [](Binding& b) {
            auto* object = static_cast<T*>(b.instance.get());
            if constexpr (std::is_base_of_v<IInitializable, T>) b.initializable = object;
            if constexpr (std::is_base_of_v<ITickable, T>) b.tickable = object;
            if constexpr (std::is_base_of_v<ILateTickable, T>) b.lateTickable = object;
            if constexpr (std::is_base_of_v<Engine::IDisposable, T>) b.disposable = object;
            (void)object;
        };
        _bindings.push_back(std::move(binding));
        return *_bindings.back();
    }

    template <class T, class TExposed>
    void Expose(Binding& binding) {
        static_assert(std::is_base_of_v<TExposed, T>, "a service can be bound only to interfaces it implements");
        // Roles are lists, not services: naming one only enrols the service.
        if constexpr (std::is_same_v<TExposed, IInitializable> || std::is_same_v<TExposed, ITickable> ||
                      std::is_same_v<TExposed, ILateTickable> || std::is_same_v<TExposed, Engine::IDisposable>) {
            return;
        }
        if (_exposed.count(typeid(TExposed))) Fail(TypeName<TExposed>() + " is already bound");
        _exposed.emplace(typeid(TExposed), Exposure{&binding, [](const std::shared_ptr<void>& instance) {
                                                        std::shared_ptr<TExposed> exposed =
                                                            std::static_pointer_cast<T>(instance);
                                                        return std::static_pointer_cast<void>(exposed);
                                                    }});
    }

    const std::shared_ptr<void>& Ensure(Binding& binding);

    std::vector<std::unique_ptr<Binding>> _bindings;
    std::unordered_map<std::type_index, Exposure> _exposed;
    Engine::CompositeDisposable _frameLoop;
    bool _started = false;
    bool _disposed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Platform
