#pragma once

namespace MetaEngine {

// Joins the main update loop, after the component's update element.
class ILateUpdateLoopElement {
public:
    virtual ~ILateUpdateLoopElement() = default;
    virtual void OnLateUpdate() = 0;
};

}  // namespace MetaEngine
