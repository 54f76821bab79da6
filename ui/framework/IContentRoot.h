#pragma once

#include "platform/engine/core/Event.h"
#include "ui/framework/SceneComponents.h"

namespace Game {

enum class DeviceType : int { Standard = 0, Tablet = 1, Long = 2 };

// The game scene's root as the services below the app see it: the device
// class, the safe area, the scene objects and the application's focus and
// pause notifications. Implemented by the app's ContentRoot. Main thread only.
class IContentRoot {
public:
    virtual ~IContentRoot() = default;

    // Raised with true when the application gains focus, false when it loses it.
    virtual Engine::Event<bool>& EventOnApplicationFocus() = 0;
    // Raised with true when the application is paused, false when it resumes.
    virtual Engine::Event<bool>& EventOnApplicationPause() = 0;

    virtual const SceneComponents& GetSceneComponents() const = 0;
    // Computed once at start-up; Standard until then.
    virtual DeviceType GetDeviceType() const = 0;
    // Reserves the bottom banner strip (or frees it) and applies the safe area.
    virtual void UpdateSafeArea(bool hasBanner) = 0;
};

}  // namespace Game
