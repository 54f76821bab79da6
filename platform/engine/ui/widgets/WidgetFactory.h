#pragma once

#include <string>

#include "platform/engine/scene/Math.h"

namespace Engine {
class Transform;
}

namespace Engine::UI {

class HorizontalScrollSnap;
class RecyclingGridView;
class ScrollView;

// Builds the object structure the scrolling widgets expect, filling `parent`:
// a clipped viewport (RectMask and a transparent image that catches drags
// between items) with a content rectangle inside.
struct WidgetFactory {
    static ScrollView* CreateScrollView(Transform* parent, std::string name, bool horizontal, bool vertical);
    // Pages go under its content (AddChild).
    static HorizontalScrollSnap* CreateHorizontalScrollSnap(Transform* parent, std::string name);
    // A vertical scroll view with a recycling grid on it.
    static RecyclingGridView* CreateRecyclingGrid(Transform* parent, std::string name);
};

}  // namespace Engine::UI
