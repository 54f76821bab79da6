#pragma once

#include <functional>

#include "platform/engine/core/Disposable.h"

namespace MetaEngine {

// Per-frame callback registration. Disposing the returned handle removes the
// callback at the start of the loop's next frame step.
class ILoopSystem {
public:
    virtual ~ILoopSystem() = default;
    virtual Engine::DisposablePtr Start(std::function<void()> updatable) = 0;
};

}  // namespace MetaEngine
