#pragma once

#include <functional>
#include <memory>

#include "platform/engine/loop/UpdatableRegistration.h"

namespace MetaEngine {

// One live callback of a loop system and the handle that removes it. The
// callback lives on the heap so that growing the slot array while a callback
// runs (it may register another) never moves the function being executed.
struct UpdatableSlot {
    std::unique_ptr<std::function<void()>> Updatable;
    std::shared_ptr<UpdatableRegistration> Registration;
};

}  // namespace MetaEngine
