/*
 * Creates the bound services, drives their life cycle and hooks them to the frame loop. Resolve
 * and Start both obtain instances through Ensure, and Start does so for the whole list before the
 * first Initialize. Tick and LateTick do nothing before Start or after Dispose, and they test
 * `_disposed` inside their loops because a service may dispose the container midway.
 */
#include "platform/di/Container.h"

#include <exception>

#include "platform/engine/core/Log.h"
#include "platform/engine/loop/Loops.h"

namespace Platform {
namespace {

// A failing tick must not stop the other services or the frame.
template <class F>
void Guarded(const char* role, const std::string& name, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Engine::Log::Error("[Container] " + std::string(role) + " of " + name + " failed: " + e.what());
    } catch (...) {
        Engine::Log::Error("[Container] " + std::string(role) + " of " + name + " failed");
    }
}

}  // namespace

// `_alive` turns false first, so a frame callback that still fires leaves the container alone. The
// last line also detaches a container that was attached but never started.
Container::~Container() {
    *_alive = false;
    if (_started && !_disposed) Dispose();
    _frameLoop.Dispose();
}

void Container::Fail(const std::string& message) {
    throw std::logic_error("[Container] " + message);
}

SignalBus& Container::InstallSignalBus() {
    auto bus = std::make_shared<SignalBus>();
    Bind<SignalBus>(bus);
    return *bus;
}

const std::shared_ptr<void>& Container::Ensure(Binding& binding) {
    using State = Binding::State;
    if (binding.state == State::Ready) return binding.instance;
    if (binding.state == State::Creating) Fail("circular dependency while creating " + binding.name);
    binding.state = State::Creating;
    try {
        // An instance given at binding time is kept; otherwise the constructor runs here and may
        // resolve other services, which re-enters Ensure.
        if (!binding.instance) binding.instance = binding.create(*this);
        // Ready before the hook, so that objects injecting each other both resolve.
        binding.state = State::Ready;
        if (binding.roles) binding.takeRoles(binding);
        if (binding.inject) binding.inject(*this);
    } catch (...) {
        // A failed creation goes back to Empty, so a later Resolve tries again instead of
        // reporting a cycle.
        if (binding.state == State::Creating) binding.state = State::Empty;
        throw;
    }
    return binding.instance;
}

void Container::Start() {
    if (_started) return;
    // Set before anything is created, so a service that tries to bind from its constructor is
    // refused while the list is being walked.
    _started = true;
    for (auto& binding : _bindings) Ensure(*binding);
    for (auto& binding : _bindings) {
        if (binding->initializable && !_disposed) binding->initializable->Initialize();
    }
}

void Container::Tick() {
    if (!_started || _disposed) return;
    // By index: a tick may not add bindings (started), but keep it plain.
    for (std::size_t i = 0; i < _bindings.size() && !_disposed; ++i) {
        auto& binding = *_bindings[i];
        if (binding.tickable) Guarded("Tick", binding.name, [&] { binding.tickable->Tick(); });
    }
}

void Container::LateTick() {
    if (!_started || _disposed) return;
    for (std::size_t i = 0; i < _bindings.size() && !_disposed; ++i) {
        auto& binding = *_bindings[i];
        if (binding.lateTickable) Guarded("LateTick", binding.name, [&] { binding.lateTickable->LateTick(); });
    }
}

void Container::Dispose() {
    if (_disposed) return;
    // Set first, so a service that calls Dispose on the container again returns at once.
    _disposed = true;
    _frameLoop.Dispose();
    for (auto it = _bindings.rbegin(); it != _bindings.rend(); ++it) {
        auto& binding = **it;
        if (binding.disposable && binding.state == Binding::State::Ready) {
            Guarded("Dispose", binding.name, [&] { binding.disposable->Dispose(); });
        }
    }
}

Engine::DisposablePtr Container::AttachToFrameLoop() {
    // The callbacks hold only a weak reference, so one that outlives the container never touches
    // `this`.
    std::weak_ptr<bool> alive = _alive;
    auto tick = MetaEngine::Loops::Update().Start([this, alive] {
        if (auto a = alive.lock(); a && *a) Tick();
    });
    auto late = MetaEngine::Loops::PreLateUpdate().Start([this, alive] {
        if (auto a = alive.lock(); a && *a) LateTick();
    });
    auto handle = Engine::MakeDisposable([tick, late] {
        tick->Dispose();
        late->Dispose();
    });
    _frameLoop.Add(handle);
    return handle;
}

}  // namespace Platform
