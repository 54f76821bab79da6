#pragma once

#include <typeinfo>

#include "platform/engine/loop/LoopSystemBase.h"

namespace MetaEngine {

// A loop system attached to the engine phase whose marker is TUpdateGroup.
// Its own type is the marker of the node it inserts into that phase.
template <class TUpdateGroup>
class LoopSystem final : public LoopSystemBase {
public:
    using UpdateGroup = TUpdateGroup;
    LoopSystem() : LoopSystemBase(typeid(TUpdateGroup), typeid(LoopSystem<TUpdateGroup>)) {}
};

}  // namespace MetaEngine
