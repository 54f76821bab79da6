#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/PicturesFolder.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Game::Managers {

// The desktop gallery's picker: a card over the screen listing pictures as
// thumbnails, newest first ("Picture_0", "Picture_1", ...), with
// "CancelButton". Thumbnails are decoded on the worker pool and appear as
// they arrive. Destroying the picker removes its objects. Main thread only.
class GalleryPicker {
public:
    static constexpr int kThumbnailPixels = 256;

    GalleryPicker(Engine::Transform* parent, const std::vector<Platform::PicturesFolder::Entry>& pictures,
                  std::string location, std::function<void(const std::string& path)> onPick,
                  std::function<void()> onCancel);
    ~GalleryPicker();
    GalleryPicker(const GalleryPicker&) = delete;
    GalleryPicker& operator=(const GalleryPicker&) = delete;

    Engine::GameObject* Root() const { return _root.Get(); }

private:
    Engine::WeakRef<Engine::GameObject> _root;
    Engine::CompositeDisposable _disposables;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game::Managers
