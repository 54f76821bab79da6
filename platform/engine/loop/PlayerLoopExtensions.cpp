/*
 * Edits the engine's frame loop as a tree of nodes told apart by marker type, where callers look
 * up a phase and change its children inside one read, modify and install pass.
 */
#include "platform/engine/loop/PlayerLoopExtensions.h"

namespace MetaEngine {

void PlayerLoopExtensions::ModifyCurrentPlayerLoop(const ModifyPlayerLoop& modifyPlayerLoop) {
    auto loop = Engine::PlayerLoop::GetCurrentPlayerLoop();
    modifyPlayerLoop(loop);
    Engine::PlayerLoop::SetPlayerLoop(loop);
}

// The reference points into the child list of loop, so adding or removing children of loop can
// invalidate it.
Engine::PlayerLoopSystem& PlayerLoopExtensions::GetSystem(Engine::PlayerLoopSystem& loop, std::type_index type) {
    for (auto& child : loop.subSystemList) {
        if (child.type == type) return child;
    }
    throw SystemNotFoundError();
}

const Engine::PlayerLoopSystem& PlayerLoopExtensions::GetSystem(const Engine::PlayerLoopSystem& loop,
                                                                std::type_index type) {
    for (const auto& child : loop.subSystemList) {
        if (child.type == type) return child;
    }
    throw SystemNotFoundError();
}

void PlayerLoopExtensions::AddSystem(Engine::PlayerLoopSystem& loop, std::type_index type,
                                     std::function<void()> action) {
    Engine::PlayerLoopSystem node;
    node.type = type;
    node.updateDelegate = std::move(action);
    loop.subSystemList.push_back(std::move(node));
}

void PlayerLoopExtensions::RemoveSystem(Engine::PlayerLoopSystem& loop, std::type_index type, bool recursive) {
    auto& children = loop.subSystemList;
    // Goes backwards so that an erase shifts only children already visited. With two children i
    // takes the values 1 and 0; an empty list never enters the body.
    for (std::size_t i = children.size(); i-- > 0;) {
        if (children[i].type == type) {
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (recursive) {
            RemoveSystem(children[i], type, true);
        }
    }
}

}  // namespace MetaEngine
