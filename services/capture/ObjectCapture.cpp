/*
 * Renders a copy of one UI rectangle into a texture by means of a short-lived rig object.
 * TakeScreenshotFromTarget makes the rig, stores the request in it and starts the Capture routine,
 * which copies the target, renders a frame later and ends in Finish. The weak reference behind
 * Running admits one capture at a time; Finish and OnDestroy both clear it, and _answered keeps
 * them from calling the callback twice. RegisterTemplate must have run first, since without the
 * template a request is answered with nullptr.
 */
#include "services/capture/ObjectCapture.h"

#include <algorithm>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"

namespace Common {

using Engine::GameObject;

namespace {

Engine::WeakRef<ObjectCapture>& Running() {
    static Engine::WeakRef<ObjectCapture> running;
    return running;
}

}  // namespace

ObjectCapture* ObjectCapture::Instance() {
    return Running().Get();
}

void ObjectCapture::RegisterTemplate() {
    Engine::AssetCatalog::RegisterTemplate(kTemplateName, [](Engine::Transform* parent) {
        GameObject* rig = GameObject::Create(kTemplateName, parent);
        // The copy lives under a rectangle of its own that no canvas draws: only the
        // off-screen render ever shows it.
        GameObject* canvas = GameObject::CreateUI("TargetCanvas", rig->GetTransform());
        auto* capture = rig->AddComponent<ObjectCapture>();
        capture->_targetCanvas = canvas->GetRectTransform();
        return rig;
    });
}

// Despite its name this also creates: true means that a new rig was made and entered in Running,
// false that one is already running or none could be made.
bool ObjectCapture::CheckIfWorking() {
    if (Instance()) return false;
    if (!Engine::AssetCatalog::HasTemplate(kTemplateName)) return false;
    GameObject* rig = Engine::AssetCatalog::Instantiate(kTemplateName);
    auto* capture = rig ? rig->GetComponent<ObjectCapture>() : nullptr;
    if (!capture) {
        // A rig without the component could not run or remove itself, so it is destroyed here.
        if (rig) Engine::Object::Destroy(rig);
        return false;
    }
    Running() = capture;
    return true;
}

void ObjectCapture::TakeScreenshotFromTarget(Engine::RectTransform* target, std::int32_t width, std::int32_t height,
                                             std::function<void(std::shared_ptr<Engine::Texture2D>)> response,
                                             std::function<void(Engine::RectTransform*)> setup) {
    if (!CheckIfWorking()) {
        // This answer comes before TakeScreenshotFromTarget returns, so the caller must be ready
        // for it during the call.
        if (response) response(nullptr);
        return;
    }
    ObjectCapture* rig = Instance();
    CaptureData data;
    // Zero and negative sides become 1 too, which keeps the scale computed from them above zero.
    data.Width = width < 2 ? 1 : width;
    data.Height = height < 2 ? 1 : height;
    data.TargetRectTransform = target;
    data.ScreenSHotCallBack = std::move(response);
    data.SetupCallBack = std::move(setup);
    // Capture takes no arguments and reads the request from the member, so it is stored before the
    // routine starts.
    rig->_currentData = std::move(data);
    rig->_routines.Start(rig->Capture());
}

Engine::Routine ObjectCapture::Capture() {
    co_await Engine::NextFrame{};
    Engine::RectTransform* copy = SetupObjectOnScreen();
    co_await Engine::NextFrame{};
    std::shared_ptr<Engine::Texture2D> picture;
    if (copy && !copy->GetGameObject()->IsDestroyPending()) {
        auto image = Engine::Renderer::RenderToImage(copy, _currentData.Width, _currentData.Height, kClearColor);
        // An image of another size is dropped; picture then stays null and the caller gets
        // nothing.
        if (image && image->width == _currentData.Width && image->height == _currentData.Height) {
            // Three colour channels: nothing of the picture is see-through.
            for (auto& p : image->pixels) p.a = 255;
            picture = Engine::Texture2D::FromImage(std::move(*image));
            picture->SetFilterMode(Engine::FilterMode::Point);
        }
    }
    Finish(std::move(picture));
}

Engine::RectTransform* ObjectCapture::SetupObjectOnScreen() {
    Engine::RectTransform* target = _currentData.TargetRectTransform.Get();
    Engine::RectTransform* canvas = _targetCanvas.Get();
    if (!target || !canvas || target->GetGameObject()->IsDestroyPending()) return nullptr;
    const Engine::Rect r = target->GetRect();
    // The smaller ratio lets the whole target fit. A 200x100 target in a 400x400 picture gives
    // min(2, 4) = 2, so the canvas is 200x200 and the centred copy leaves 50 units of clear colour
    // above and below. An empty rectangle takes 1, which avoids a division by zero.
    _scale = (r.width > 0 && r.height > 0)
                 ? std::min(_currentData.Width / r.width, _currentData.Height / r.height)
                 : 1.0f;
    canvas->SetSizeDelta({_currentData.Width / _scale, _currentData.Height / _scale});

    GameObject* copyObject = GameObject::Instantiate(target->GetGameObject(), canvas);
    if (!copyObject || !copyObject->GetRectTransform()) return nullptr;
    copyObject->SetLayerRecursively(GetGameObject()->Layer());
    // The copy of a hidden target starts inactive as well and has to be switched on to be drawn.
    if (!copyObject->ActiveSelf()) copyObject->SetActive(true);
    Engine::RectTransform* copy = copyObject->GetRectTransform();
    copy->SetLocalScale({1, 1, 1});
    // Both anchors meet in the centre, so the size set next is the copy's own size and does not
    // depend on the canvas.
    copy->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    copy->SetSizeDelta({r.width, r.height});
    copy->SetAnchoredPosition({0, 0});
    _copy = copy;
    // Setup runs after the layout, so its changes to the copy are not overwritten, and one frame
    // passes before the render.
    if (_currentData.SetupCallBack) _currentData.SetupCallBack(copy);
    return copy;
}

void ObjectCapture::Finish(std::shared_ptr<Engine::Texture2D> picture) {
    // Set before the rig is destroyed, so that OnDestroy does not answer a second time.
    _answered = true;
    auto callback = std::move(_currentData.ScreenSHotCallBack);
    _currentData.ScreenSHotCallBack = nullptr;
    // The rig goes first, so that the answer may start the next capture at once.
    if (Running().Get() == this) Running() = nullptr;
    Engine::Object::Destroy(GetGameObject());
    if (callback) callback(std::move(picture));
}

void ObjectCapture::OnDisable() {
    _routines.StopAll();
}

void ObjectCapture::OnDestroy() {
    _routines.StopAll();
    // The comparison leaves the entry alone when it already names the rig of a newer capture.
    if (Running().Get() == this) Running() = nullptr;
    // A rig destroyed before its answer (the scene ends) still answers, with nothing.
    if (!_answered) {
        _answered = true;
        auto callback = std::move(_currentData.ScreenSHotCallBack);
        if (callback) callback(nullptr);
    }
}

}  // namespace Common
