/*
 * Feeds each frame's input to the UI event system, either as two steps hooked into the player loop
 * or through one direct call. Both routes refresh Input first and then pass its touches, mouse and
 * wheel on as a PointerFrame; in the opposite order the UI would act on the previous frame's
 * state. The empty tag structs lend their type ids, by which the steps are found again later.
 */
#include "platform/engine/input/InputLoop.h"

#include <functional>

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"

namespace Engine {
namespace {

struct InputStep {};
struct EventSystemStep {};

// Install runs this before inserting, which is what keeps a second install from doubling the
// steps.
void RemoveSteps(PlayerLoopSystem& loop) {
    MetaEngine::PlayerLoopExtensions::RemoveSystem(loop, typeid(InputStep), true);
    MetaEngine::PlayerLoopExtensions::RemoveSystem(loop, typeid(EventSystemStep), true);
}

}  // namespace

UI::PointerFrame InputLoop::BuildPointerFrame() {
    UI::PointerFrame frame;
    for (const Touch& t : Input::touches()) {
        UI::PointerFrame::Pointer p;
        p.id = t.fingerId;
        p.position = t.position;
        p.pressedThisFrame = t.phase == TouchPhase::Began;
        p.releasedThisFrame = t.phase == TouchPhase::Ended;
        // Kept apart from a release: a canceled touch leaves releasedThisFrame false.
        p.canceled = t.phase == TouchPhase::Canceled;
        frame.touches.push_back(p);
    }
    frame.mousePresent = Input::mousePresent();
    frame.mousePosition = Input::mousePosition();
    frame.mousePressedThisFrame = Input::GetMouseButtonDown(0);
    frame.mouseReleasedThisFrame = Input::GetMouseButtonUp(0);
    frame.scrollDelta = Input::mouseScrollDelta();
    return frame;
}

void InputLoop::Step() {
    Input::Update();
    UI::EventSystem::Current().Process(BuildPointerFrame());
}

void InputLoop::Install() {
    MetaEngine::PlayerLoopExtensions::ModifyCurrentPlayerLoop([](PlayerLoopSystem& loop) {
        RemoveSteps(loop);
        for (auto& phase : loop.subSystemList) {
            // If the top level holds no EarlyUpdate phase, nothing is inserted and IsInstalled
            // stays false.
            if (phase.type != typeid(PlayerLoopPhase::EarlyUpdate)) continue;
            PlayerLoopSystem input;
            input.type = typeid(InputStep);
            input.updateDelegate = [] { Input::Update(); };
            PlayerLoopSystem events;
            events.type = typeid(EventSystemStep);
            events.updateDelegate = [] { UI::EventSystem::Current().Process(BuildPointerFrame()); };
            phase.subSystemList.insert(phase.subSystemList.begin(), {std::move(input), std::move(events)});
            break;
        }
    });
}

void InputLoop::Uninstall() {
    MetaEngine::PlayerLoopExtensions::ModifyCurrentPlayerLoop(RemoveSteps);
}

// Searches the whole tree for InputStep alone, since Install inserts both steps together.
bool InputLoop::IsInstalled() {
    auto loop = PlayerLoop::GetCurrentPlayerLoop();
    std::function<bool(const PlayerLoopSystem&)> contains = [&](const PlayerLoopSystem& node) {
        if (node.type == typeid(InputStep)) return true;
        for (const auto& child : node.subSystemList)
            if (contains(child)) return true;
        return false;
    };
    return contains(loop);
}

}  // namespace Engine
