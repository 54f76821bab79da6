/*
 * Builds ready-made scrolling widgets in code. Each starts from a masked viewport object that
 * fills its parent, and the scrolling component sits on that same object. The scroll view and the
 * snap view get a content child to move; the recycling grid is a vertical scroll view with one
 * more component.
 */
#include "platform/engine/ui/widgets/WidgetFactory.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollView.h"

namespace Engine::UI {
namespace {

GameObject* Viewport(Transform* parent, std::string name) {
    GameObject* view = GameObject::CreateUI(std::move(name), parent);
    view->GetRectTransform()->FillParent();
    view->AddComponent<RectMask>();
    // Invisible, but a raycast target: drags between items still reach the scroller.
    view->AddComponent<Image>()->SetColor(Color::Clear());
    return view;
}

}  // namespace

ScrollView* WidgetFactory::CreateScrollView(Transform* parent, std::string name, bool horizontal, bool vertical) {
    GameObject* view = Viewport(parent, std::move(name));
    GameObject* content = GameObject::CreateUI("Content", view->GetTransform());
    RectTransform* rt = content->GetRectTransform();
    // Starts at the top-left corner: lists grow down, strips grow right.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    if (vertical && !horizontal) {
        // Anchored across the full width, so the content is as wide as the viewport; its height
        // starts at zero and is left for whoever fills it.
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetSizeDelta({0, 0});
    } else if (horizontal && !vertical) {
        // The same idea turned sideways: the height follows the viewport and the width starts at
        // zero.
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetSizeDelta({0, 0});
    }
    // Sits on the viewport object itself, so the scroll view's own rectangle serves as the
    // viewport and SetViewport isn't needed.
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->SetContent(rt);
    scroll->SetHorizontal(horizontal);
    scroll->SetVertical(vertical);
    return scroll;
}

HorizontalScrollSnap* WidgetFactory::CreateHorizontalScrollSnap(Transform* parent, std::string name) {
    GameObject* view = Viewport(parent, std::move(name));
    GameObject* content = GameObject::CreateUI("Pages", view->GetTransform());
    auto* snap = view->AddComponent<HorizontalScrollSnap>();
    snap->SetContent(content->GetRectTransform());
    return snap;
}

RecyclingGridView* WidgetFactory::CreateRecyclingGrid(Transform* parent, std::string name) {
    ScrollView* scroll = CreateScrollView(parent, std::move(name), false, true);
    // Added last, when the scroll view on the same object already has its content and axes set.
    return scroll->GetGameObject()->AddComponent<RecyclingGridView>();
}

}  // namespace Engine::UI
