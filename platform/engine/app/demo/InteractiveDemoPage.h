#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::Demo {

// The demo's page of interactive widgets: a pager of three pages (controls
// with buttons, toggles and sliders; a scrolling grid of 500 items; a list),
// page dots, and a popup that animates in and out. Fills `parent`, which
// should sit on a canvas with a raycaster.
class InteractiveDemoPage {
public:
    static GameObject* Build(Transform* parent);
    // Opens the page's popup (as its "Open popup" button does).
    static void OpenPopup(GameObject* page);
};

}  // namespace Engine::Demo
