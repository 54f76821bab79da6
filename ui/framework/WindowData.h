#pragma once

#include <optional>
#include <memory>
#include <string>

namespace MetaEngine {

// Base of the data records handed to a screen when it is opened
// (GameWindowData, NotificationPanelData, ...). Controllers find a record by
// its exact class.
class WindowData {
public:
    virtual ~WindowData() = default;
};

// Base of the view models a controller gives its module view.
class Model {
public:
    virtual ~Model() = default;
};

// A queued open request: the screen and its data (may be absent).
template <class T>
struct QueueWindowData {
    T WindowId{};
    std::shared_ptr<MetaEngine::WindowData> WindowData;
};

// The name of a screen id, through the id type's own ToString (found by
// argument-dependent lookup, as Game::ToString(WindowId)).
template <class T>
std::string IdName(T id) {
    return std::string(ToString(id));
}

}  // namespace MetaEngine
