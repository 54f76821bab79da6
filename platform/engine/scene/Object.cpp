/*
 * Gives each object its own id and a life record that points back to it until the destructor
 * clears it, and passes destruction requests to SceneGraph, dropping null ones.
 */
#include "platform/engine/scene/Object.h"

#include <atomic>

#include "platform/engine/scene/SceneGraph.h"

namespace Engine {
namespace {
std::uint64_t NextInstanceId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _life(std::make_shared<Detail::ObjectLife>()) {
    _life->object = this;
}

// The copy gets a life record of its own, so handles to the original do not follow it.
Object::Object(const Object& other)
    : _name(other._name), _instanceId(NextInstanceId()), _life(std::make_shared<Detail::ObjectLife>()) {
    _life->object = this;
}

Object::~Object() {
    _life->object = nullptr;
}

void Object::Destroy(Object* object) {
    if (object) SceneGraph::QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object) SceneGraph::DestroyNow(object);
}

}  // namespace Engine
