#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/engine/scene/GameObject.h"

namespace Engine {

enum class AsyncStatus { None, Succeeded, Failed };

// A running asynchronous load or instantiation.
class AssetOperation {
public:
    const std::string& Name() const { return _name; }
    bool IsDone() const { return _status != AsyncStatus::None; }
    AsyncStatus Status() const { return _status; }
    const std::string& Error() const { return _error; }
    // The new instance of a finished instantiation (nullptr otherwise or once destroyed).
    GameObject* Instance() const { return _instance.Get(); }
    // The asset of a finished load.
    const std::shared_ptr<void>& Asset() const { return _asset; }

private:
    friend class AssetCatalog;
    std::string _name;
    AsyncStatus _status = AsyncStatus::None;
    std::string _error;
    WeakRef<GameObject> _instance;
    std::shared_ptr<void> _asset;
};

// The app's named content: templates (builder functions that make a screen,
// an effect, a rig) and data assets (typed values or factories), both by
// exact name. Asynchronous requests complete on a later frame, in the frame
// loop's pre-update phase, in the order they were made; a request for an
// unknown name, a failing builder or factory, or a parent destroyed
// meanwhile ends in a log line and never calls back. An exception thrown by
// a callback is written to the log and the other requests go on.
// Main thread only.
class AssetCatalog {
public:
    // Makes the template's objects under `parent` (nullptr: a root of the active scene) and returns its root.
    using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

    static void RegisterTemplate(std::string name, TemplateBuilder builder);
    static bool HasTemplate(std::string_view name);
    static void UnregisterTemplate(std::string_view name);

    template <class T>
    static void RegisterAsset(std::string name, std::function<std::shared_ptr<T>()> factory) {
        RegisterErased(std::move(name), typeid(T),
                       [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); });
    }
    template <class T>
    static void RegisterAsset(std::string name, std::shared_ptr<T> value) {
        RegisterErased(std::move(name), typeid(T), [value]() -> std::shared_ptr<void> { return value; });
    }
    static bool HasAsset(std::string_view name);

    // A new instance on a later frame; `done` (may be empty) gets its root.
    static std::shared_ptr<AssetOperation> InstantiateAsync(std::string name, Transform* parent,
                                                            std::function<void(GameObject*)> done);
    // The asset on a later frame, as a T (a mismatched type fails).
    template <class T>
    static std::shared_ptr<AssetOperation> LoadAssetAsync(std::string name,
                                                          std::function<void(std::shared_ptr<T>)> done) {
        std::function<void(const std::shared_ptr<void>&)> erased;
        if (done) {
            erased = [done = std::move(done)](const std::shared_ptr<void>& asset) {
                done(std::static_pointer_cast<T>(asset));
            };
        }
        return LoadErased(std::move(name), typeid(T), std::move(erased));
    }

    // The same at once (nullptr on failure, logged).
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return std::static_pointer_cast<T>(LoadNow(name, typeid(T)));
    }

    // Destroys an instance made by the catalog (at the end of the frame); false for other objects.
    static bool ReleaseInstance(GameObject* instance);

    // The frame step: completes the requests made before this frame.
    static void ProcessPending();
    static std::size_t PendingCount();
    // Forgets every template, asset and pending request (tests).
    static void Clear();

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    static void RegisterErased(std::string name, std::type_index type, Factory factory);
    static std::shared_ptr<AssetOperation> LoadErased(std::string name, std::type_index type,
                                                      std::function<void(const std::shared_ptr<void>&)> done);
    static std::shared_ptr<void> LoadNow(std::string_view name, std::type_index type);
    static void Fail(AssetOperation& operation, const std::string& error);
};

}  // namespace Engine
