/*
 * Marks a handle disposed at once and leaves freeing its slot to the loop system's next step.
 */
#include "platform/engine/loop/UpdatableRegistration.h"

#include "platform/engine/loop/LoopSystemBase.h"

namespace MetaEngine {

void UpdatableRegistration::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_loopSystem) _loopSystem->QueueRemoval(this);
}

}  // namespace MetaEngine
