/*
 * Keeps one process-wide registry of named object builders and asset factories, and serves them
 * either at once or through a queue. The async calls only queue a request stamped with the current
 * frame; ProcessPending has to be called in a later frame to carry it out. Both routes share Build
 * and Make, which report a failure as a null result and an error text. Objects made by Build are
 * remembered weakly, which is how ReleaseInstance recognizes them. Nothing here takes a lock, so
 * calls must not overlap across threads.
 */
#include "platform/engine/assets/AssetCatalog.h"

#include <deque>
#include <exception>
#include <map>
#include <vector>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace Engine {
namespace {

// The factory's result has lost its type, so the type stored beside it is the only check before a
// caller casts it back.
struct AssetEntry {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> factory;
};

// Serves both kinds of request: `instantiate` decides whether the parent and `instantiated` apply,
// or `type` and `loaded`.
struct Request {
    std::shared_ptr<AssetOperation> operation;
    std::int64_t frame = 0;
    bool instantiate = false;
    // Tells a request made without a parent from one whose parent has since been destroyed; the
    // weak reference is empty in both cases.
    bool hasParent = false;
    WeakRef<Transform> parent;
    std::function<void(GameObject*)> instantiated;
    std::type_index type = typeid(void);
    std::function<void(const std::shared_ptr<void>&)> loaded;
};

struct Catalog {
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, AssetCatalog::TemplateBuilder, std::less<>> templates;
    std::map<std::string, AssetEntry, std::less<>> assets;
    std::deque<Request> pending;
    std::vector<WeakRef<GameObject>> instances;
};

// The catalog is never deleted, so it stays usable while other static objects are destroyed at
// exit.
Catalog& TheCatalog() {
    static auto* catalog = new Catalog();
    return *catalog;
}

std::string Quote(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '\'';
    quoted += name;
    quoted += '\'';
    return quoted;
}

GameObject* Build(std::string_view name, Transform* parent, std::string& error) {
    auto& c = TheCatalog();
    auto it = c.templates.find(name);
    if (it == c.templates.end()) {
        error = "no template named " + Quote(name);
        return nullptr;
    }
    GameObject* root = nullptr;
    try {
        root = it->second(parent);
    } catch (const std::exception& e) {
        error = "the template " + Quote(name) + " failed: " + e.what();
        return nullptr;
    } catch (...) {
        error = "the template " + Quote(name) + " failed";
        return nullptr;
    }
    if (!root) {
        error = "the template " + Quote(name) + " made nothing";
        return nullptr;
    }
    // Entries of objects destroyed elsewhere are dropped on each successful build, which keeps the
    // list from growing without end.
    std::erase_if(c.instances, [](const WeakRef<GameObject>& r) { return !r; });
    c.instances.emplace_back(root);
    return root;
}

// Runs the factory on every call and caches nothing; sharing one asset between loads is up to the
// factory.
std::shared_ptr<void> Make(std::string_view name, std::type_index type, std::string& error) {
    auto& c = TheCatalog();
    auto it = c.assets.find(name);
    if (it == c.assets.end()) {
        error = "no asset named " + Quote(name);
        return nullptr;
    }
    // The types must match exactly: an asset registered as a derived type is refused when asked
    // for as its base.
    if (it->second.type != type) {
        error = "the asset " + Quote(name) + " is of another type";
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = it->second.factory();
    } catch (const std::exception& e) {
        error = "loading the asset " + Quote(name) + " failed: " + e.what();
        return nullptr;
    }
    if (!asset) error = "the asset " + Quote(name) + " could not be loaded";
    return asset;
}

}  // namespace

// Failure is reported through the operation and the log only; ProcessPending skips the callback in
// that case.
void AssetCatalog::Fail(AssetOperation& op, const std::string& error) {
    op._status = AsyncStatus::Failed;
    op._error = error;
    Log::Error("AssetCatalog: " + error);
}

void AssetCatalog::RegisterTemplate(std::string name, TemplateBuilder builder) {
    // A repeated name replaces the earlier builder. Queued requests hold just the name, so they
    // use whichever builder is registered when they run.
    TheCatalog().templates.insert_or_assign(std::move(name), std::move(builder));
}

bool AssetCatalog::HasTemplate(std::string_view name) {
    return TheCatalog().templates.count(name) > 0;
}

void AssetCatalog::UnregisterTemplate(std::string_view name) {
    auto& t = TheCatalog().templates;
    auto it = t.find(name);
    if (it != t.end()) t.erase(it);
}

void AssetCatalog::RegisterErased(std::string name, std::type_index type, Factory factory) {
    TheCatalog().assets.insert_or_assign(std::move(name), AssetEntry{type, std::move(factory)});
}

bool AssetCatalog::HasAsset(std::string_view name) {
    return TheCatalog().assets.count(name) > 0;
}

// The name is not checked here, so an unknown one shows up as a failed operation once the request
// is processed.
std::shared_ptr<AssetOperation> AssetCatalog::InstantiateAsync(std::string name, Transform* parent,
                                                               std::function<void(GameObject*)> done) {
    auto op = std::make_shared<AssetOperation>();
    op->_name = name;
    Request r;
    r.operation = op;
    r.frame = Time::frameCount();
    r.instantiate = true;
    r.hasParent = parent != nullptr;
    r.parent = parent;
    r.instantiated = std::move(done);
    TheCatalog().pending.push_back(std::move(r));
    return op;
}

std::shared_ptr<AssetOperation> AssetCatalog::LoadErased(std::string name, std::type_index type,
                                                         std::function<void(const std::shared_ptr<void>&)> done) {
    auto op = std::make_shared<AssetOperation>();
    op->_name = std::move(name);
    Request r;
    r.operation = op;
    r.frame = Time::frameCount();
    r.type = type;
    r.loaded = std::move(done);
    TheCatalog().pending.push_back(std::move(r));
    return op;
}

GameObject* AssetCatalog::Instantiate(std::string_view name, Transform* parent) {
    std::string error;
    GameObject* root = Build(name, parent, error);
    if (!root) Log::Error("AssetCatalog: " + error);
    return root;
}

std::shared_ptr<void> AssetCatalog::LoadNow(std::string_view name, std::type_index type) {
    std::string error;
    auto asset = Make(name, type, error);
    if (!asset) Log::Error("AssetCatalog: " + error);
    return asset;
}

// Returns false for null, for objects the catalog did not build and for those already released.
// The entry goes before the object is destroyed, so a second call finds nothing.
bool AssetCatalog::ReleaseInstance(GameObject* instance) {
    if (!instance) return false;
    auto& list = TheCatalog().instances;
    auto it =
        std::find_if(list.begin(), list.end(), [instance](const WeakRef<GameObject>& r) { return r == instance; });
    if (it == list.end()) return false;
    list.erase(it);
    Object::Destroy(instance);
    return true;
}

void AssetCatalog::ProcessPending() {
    auto& c = TheCatalog();
    std::int64_t now = Time::frameCount();
    // Requests made while this step runs (by callbacks) wait for the next frame.
    std::size_t count = c.pending.size();
    // The test for an empty queue covers a callback that calls Clear during the loop.
    for (std::size_t i = 0; i < count && !c.pending.empty(); ++i) {
        // A request from frame 10 waits while the count is 10 and runs from 11 on. Requests are
        // queued in frame order, so the first one that is too new ends the step.
        if (c.pending.front().frame >= now) break;
        // The request leaves the queue before it runs, because its callback may add to the queue
        // or clear it.
        Request r = std::move(c.pending.front());
        c.pending.pop_front();
        AssetOperation& op = *r.operation;
        std::string error;
        if (r.instantiate) {
            if (r.hasParent && !r.parent) {
                Fail(op, "the parent for " + Quote(op._name) + " was destroyed");
                continue;
            }
            GameObject* root = Build(op._name, r.parent.Get(), error);
            if (!root) {
                Fail(op, error);
                continue;
            }
            op._instance = root;
            // The status is set before the callback, which can therefore read a finished
            // operation. A callback that throws is logged and leaves the operation succeeded.
            op._status = AsyncStatus::Succeeded;
            if (!r.instantiated) continue;
            try {
                r.instantiated(root);
            } catch (const std::exception& e) {
                Log::Error("AssetCatalog: the callback for " + Quote(op._name) + " failed: " + e.what());
            } catch (...) {
                Log::Error("AssetCatalog: the callback for " + Quote(op._name) + " failed");
            }
        } else {
            auto asset = Make(op._name, r.type, error);
            if (!asset) {
                Fail(op, error);
                continue;
            }
            op._asset = asset;
            op._status = AsyncStatus::Succeeded;
            if (!r.loaded) continue;
            try {
                r.loaded(asset);
            } catch (const std::exception& e) {
                Log::Error("AssetCatalog: the callback for " + Quote(op._name) + " failed: " + e.what());
            } catch (...) {
                Log::Error("AssetCatalog: the callback for " + Quote(op._name) + " failed");
            }
        }
    }
}

std::size_t AssetCatalog::PendingCount() {
    return TheCatalog().pending.size();
}

// Objects already built stay in the scene, but ReleaseInstance no longer knows them. Dropped
// requests never run their callbacks, and their operations keep the status they had.
void AssetCatalog::Clear() {
    auto& c = TheCatalog();
    c.templates.clear();
    c.assets.clear();
    c.pending.clear();
    c.instances.clear();
}

}  // namespace Engine
