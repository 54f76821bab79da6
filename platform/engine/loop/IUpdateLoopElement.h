#pragma once

namespace MetaEngine {

// A LoopBehaviour that also implements this is called every frame.
class IUpdateLoopElement {
public:
    virtual ~IUpdateLoopElement() = default;
    virtual void OnUpdate() = 0;
};

}  // namespace MetaEngine
