#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"

namespace MetaEngine::ResourceLoad {

// Loads named content of the asset catalogue without blocking a frame:
// screen templates for the window manager, data assets (the audio catalogue)
// for the services. Both loads return at once and call back on a later
// frame, on the main thread, once; a load that fails (an unknown name, a
// failing builder, a mismatched type) is written to the log and never calls
// back, and does not disturb later loads. An absent callback is not called.
// No state of its own. Main thread only.
class ResourceLoadManager : public std::enable_shared_from_this<ResourceLoadManager> {
public:
    // The data asset named `assetName`, as a T.
    template <class T>
    void LoadResources(std::string assetName, std::function<void(std::shared_ptr<T>)> resultCallback) {
        Engine::AssetCatalog::LoadAssetAsync<T>(
            std::move(assetName), [callback = std::move(resultCallback)](std::shared_ptr<T> asset) {
                if (callback) callback(std::move(asset));
            });
    }

    // A new instance of the template named `assetName` (a root object, local
    // placement); the callback gets the T on its root object, or nullptr when
    // the root has none. Release the instance with ReleaseInstance.
    template <class T>
    void LoadPrefab(std::string assetName, std::function<void(T*)> resultCallback) {
        Engine::AssetCatalog::InstantiateAsync(
            std::move(assetName), nullptr, [callback = std::move(resultCallback)](Engine::GameObject* instance) {
                if (callback) callback(instance ? instance->GetComponent<T>() : nullptr);
            });
    }

    // Destroys (at the end of the frame) an instance made by LoadPrefab;
    // false, and nothing done, for any other object.
    bool ReleaseInstance(Engine::GameObject* instance) { return Engine::AssetCatalog::ReleaseInstance(instance); }
};

}  // namespace MetaEngine::ResourceLoad

namespace MetaEngine {
using ResourceLoad::ResourceLoadManager;
}
