#pragma once

#include <deque>
#include <utility>

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/widgets/DragScroller.h"

namespace Engine {
class RectTransform;
}

namespace Engine::UI {

// A horizontal scroller that settles on whole pages. The pages are the
// children of the content rectangle, each as wide as the viewport (the
// object this sits on; clip it with a RectMask). A drag moves the pages with
// the finger; on release a fling or a pull past a third of a page goes to the
// next page, anything less springs back. Sideways wheel steps turn pages too.
class HorizontalScrollSnap : public DragScroller {
public:
    static constexpr float kPageChangeFraction = 0.3f;  // of a page, pulled to change page
    static constexpr float kFlingSpeed = 600.0f;        // content units per second that change page
    static constexpr float kSettleTime = 0.12f;         // spring time of the page animation

    HorizontalScrollSnap() = default;
    HorizontalScrollSnap(const HorizontalScrollSnap& other);

    Engine::Event<int> EventOnPageChanged;  // the new current page

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content);

    int CurrentPage() const { return _currentPage; }
    int PageCount() const;
    float PageWidth() const;
    GameObject* GetPage(int index) const;

    // Appends a page (moved under the content).
    void AddChild(GameObject* page);
    // Takes the page at `index` out (it becomes a root object) and returns it; nullptr when out of range.
    GameObject* RemoveChild(int index);
    // Takes every page out; returns them in order.
    std::vector<GameObject*> RemoveAllChildren();
    // Lays the pages out again after they changed (what add and remove do themselves).
    void Initialize();

    void GoToScreen(int page, bool animate = true);
    void NextScreen() { GoToScreen(_currentPage + 1); }
    void PreviousScreen() { GoToScreen(_currentPage - 1); }
    bool IsSettling() const { return _animating; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Step(float deltaTime) override;

protected:
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override { _content = map.Remap(_content); }

private:
    float PageX(int page) const { return -static_cast<float>(page) * PageWidth(); }
    float ContentX() const;
    void SetContentX(float x);
    void SetCurrent(int page);
    void Sample();
    float ReleaseVelocity() const;

    WeakRef<RectTransform> _content;
    int _currentPage = 0;
    float _laidOutWidth = -1;
    int _laidOutCount = -1;
    std::deque<std::pair<double, float>> _samples;  // (unscaled time, content x) while dragging
    float _springVelocity = 0;
    float _pointerStart = 0;
    float _contentStart = 0;
    float _wheel = 0;
    double _lastWheelTurn = -1;
    bool _animating = false;
};

}  // namespace Engine::UI
