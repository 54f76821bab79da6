#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/tasks/RoutineRunner.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Common {

// One capture request.
struct CaptureData {
    std::int32_t Width = 1;   // output pixels, at least 1
    std::int32_t Height = 1;  // output pixels, at least 1
    Engine::WeakRef<Engine::RectTransform> TargetRectTransform;
    std::function<void(std::shared_ptr<Engine::Texture2D>)> ScreenSHotCallBack;
    std::function<void(Engine::RectTransform*)> SetupCallBack;  // may be empty
};

// Renders one UI rectangle alone, off screen, into a picture of a requested
// size: a copy of the rectangle is made inside a rig of its own (the template
// "ObjectCapture"), scaled to fill the picture and centred; what the copy
// does not cover is the rig's clear colour. At most one capture runs at a
// time: a request while one runs is answered at once with nothing. The
// picture is opaque (alpha 255), point-sampled, rows bottom to top. Main
// thread only; a capture takes two frames, the answer comes on the second.
class ObjectCapture final : public Engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "ObjectCapture";
    // What the copy does not cover: the cream paper of the screens.
    static constexpr Engine::Color kClearColor = Engine::Color::Hex(0xF6F1EA);

    // The rig of the running capture, or nothing.
    static ObjectCapture* Instance();

    // Captures `target` into a width x height picture (a side under 2 becomes 1) and calls
    // `response` with it; with nothing at once when a capture runs already or no rig can be
    // made, and with nothing later when the target is gone or nothing could be drawn.
    static void TakeScreenshotFromTarget(Engine::RectTransform* target, std::int32_t width, std::int32_t height,
                                         std::function<void(std::shared_ptr<Engine::Texture2D>)> response,
                                         std::function<void(Engine::RectTransform*)> setup = {});

    // Registers the rig's template with the asset catalogue (the app does it once).
    static void RegisterTemplate();

    const CaptureData& CurrentData() const { return _currentData; }
    Engine::RectTransform* TargetCanvas() const { return _targetCanvas.Get(); }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    static bool CheckIfWorking();
    Engine::Routine Capture();
    Engine::RectTransform* SetupObjectOnScreen();
    void Finish(std::shared_ptr<Engine::Texture2D> picture);

    CaptureData _currentData;
    Engine::WeakRef<Engine::RectTransform> _targetCanvas;
    Engine::WeakRef<Engine::RectTransform> _copy;
    float _scale = 1.0f;  // the canvas scale factor of the running capture
    bool _answered = false;
    Engine::RoutineRunner _routines;
};

}  // namespace Common
