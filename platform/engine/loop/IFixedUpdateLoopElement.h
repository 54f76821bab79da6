#pragma once

namespace MetaEngine {

// Joins the main update loop, like the other elements: the fixed-step phase is
// removed at start-up.
class IFixedUpdateLoopElement {
public:
    virtual ~IFixedUpdateLoopElement() = default;
    virtual void OnFixedUpdate() = 0;
};

}  // namespace MetaEngine
