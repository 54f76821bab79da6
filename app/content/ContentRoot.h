#pragma once

#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Component.h"
#include "ui/framework/IContentRoot.h"

namespace Game {

// The component at the root of the game scene's UI: classifies the screen
// once at start (device class, canvas match), narrows its own rectangle to
// the safe area, forwards the application's focus and pause notifications,
// and hands out the scene objects. Bound in the container as an existing
// instance; started first of all services. Main thread only.
class ContentRoot final : public Engine::Behaviour, public IContentRoot, public Platform::IInitializable {
public:
    explicit ContentRoot(SceneComponents components = {});

    // Device class of a screen of this many pixels; aspect = width / height in single precision.
    static DeviceType Classify(int pixelWidth, int pixelHeight);
    static const char* DeviceTypeName(DeviceType type);

    // Start role: the device class from the main camera (the screen without one), then the canvas match.
    void Initialize() override;

    Engine::Event<bool>& EventOnApplicationFocus() override { return _eventOnApplicationFocus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return _eventOnApplicationPause; }
    const SceneComponents& GetSceneComponents() const override { return _sceneComponents; }
    DeviceType GetDeviceType() const override { return _currentDeviceType; }
    void UpdateSafeArea(bool hasBanner) override;

    void SetSceneComponents(const SceneComponents& components) { _sceneComponents = components; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<bool> _eventOnApplicationFocus;
    Engine::Event<bool> _eventOnApplicationPause;
    SceneComponents _sceneComponents;
    DeviceType _currentDeviceType = DeviceType::Standard;
    Engine::CompositeDisposable _applicationEvents;
};

}  // namespace Game
