/*
 * Lays the children of the content side by side at viewport width and keeps one of them current,
 * shown when the content x is minus the page index times the width. A drag moves the content
 * directly and records recent positions; the release turns speed and distance into a page number
 * for GoToScreen, which the wheel uses as well. GoToScreen changes the current page at once and
 * leaves an animated move to Step, which runs the spring frame by frame. Step also lays the pages
 * out again when their width or count has changed, and that ends a drag or animation in progress.
 */
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/PointerEventData.h"
#include "platform/engine/ui/widgets/WidgetMath.h"

namespace Engine::UI {

// The layout marks are not copied and start at -1, which no real width or count equals, so the
// first Step of a copy lays its pages out.
HorizontalScrollSnap::HorizontalScrollSnap(const HorizontalScrollSnap& other)
    : DragScroller(other), _content(other._content), _currentPage(other._currentPage) {}

void HorizontalScrollSnap::SetContent(RectTransform* content) {
    _content = content;
    Initialize();
}

int HorizontalScrollSnap::PageCount() const {
    RectTransform* content = _content.Get();
    return content ? content->ChildCount() : 0;
}

float HorizontalScrollSnap::PageWidth() const {
    RectTransform* view = GetRectTransform();
    return view ? view->GetRect().width : 0.0f;
}

GameObject* HorizontalScrollSnap::GetPage(int index) const {
    RectTransform* content = _content.Get();
    if (!content || index < 0 || index >= content->ChildCount()) return nullptr;
    return content->GetChild(index)->GetGameObject();
}

float HorizontalScrollSnap::ContentX() const {
    RectTransform* content = _content.Get();
    return content ? content->AnchoredPosition().x : 0.0f;
}

void HorizontalScrollSnap::SetContentX(float x) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 p = content->AnchoredPosition();
    if (p.x == x) return;
    content->SetAnchoredPosition({x, p.y});
}

// At width 400, page 2 is placed at 800 inside the content and shown by a content x of -800. The
// current index is held to the pages that are left, or 0 when there are none.
void HorizontalScrollSnap::Initialize() {
    RectTransform* content = _content.Get();
    if (!content) return;
    float width = PageWidth();
    int count = content->ChildCount();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({width * static_cast<float>(count), 0});
    for (int i = 0; i < count; ++i) {
        auto* page = dynamic_cast<RectTransform*>(content->GetChild(i));
        if (!page) continue;
        page->SetAnchors({0, 0}, {0, 1});
        page->SetPivot({0, 0.5f});
        page->SetSizeDelta({width, 0});
        page->SetAnchoredPosition({width * static_cast<float>(i), 0});
    }
    // Step compares against these two values; if they were not stored here, it would lay out in
    // every frame and stop each drag.
    _laidOutWidth = width;
    _laidOutCount = count;
    int clamped = std::clamp(_currentPage, 0, std::max(count - 1, 0));
    StopDrag();
    _animating = false;
    content->SetAnchoredPosition({PageX(clamped), 0});
    // Comes last so that listeners to a changed page find the layout finished.
    SetCurrent(clamped);
}

void HorizontalScrollSnap::AddChild(GameObject* page) {
    RectTransform* content = _content.Get();
    if (!page || !content) return;
    page->GetTransform()->SetParent(content, false);
    Initialize();
}

GameObject* HorizontalScrollSnap::RemoveChild(int index) {
    GameObject* page = GetPage(index);
    if (!page) return nullptr;
    page->GetTransform()->SetParent(nullptr, false);
    Initialize();
    return page;
}

// Taking index 0 until none is left returns the pages in order, because the rest move down. One
// layout at the end serves them all.
std::vector<GameObject*> HorizontalScrollSnap::RemoveAllChildren() {
    std::vector<GameObject*> pages;
    while (GameObject* page = GetPage(0)) {
        page->GetTransform()->SetParent(nullptr, false);
        pages.push_back(page);
    }
    Initialize();
    return pages;
}

// The new index is stored before the event, so a listener that reads CurrentPage gets the new
// page. Going to the current page raises no event.
void HorizontalScrollSnap::SetCurrent(int page) {
    if (page == _currentPage) return;
    _currentPage = page;
    EventOnPageChanged.Invoke(page);
}

// Out-of-range pages are clamped, so NextScreen on the last page stays there. The page event fires
// before the content has moved.
void HorizontalScrollSnap::GoToScreen(int page, bool animate) {
    int count = PageCount();
    if (count == 0) return;
    page = std::clamp(page, 0, count - 1);
    SetCurrent(page);
    if (animate && IsActiveAndEnabled()) {
        _animating = true;
    } else {
        _animating = false;
        SetContentX(PageX(page));
    }
}

void HorizontalScrollSnap::OnInitializePotentialDrag(PointerEventData&) {
    // A finger stops the pages where they are; the release decides.
    _springVelocity = 0;
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || PageCount() == 0) return;
    Vector2 local;
    if (!WidgetMath::ScreenToLocal(GetRectTransform(), eventData.position, eventData.PressEventCamera(), local)) return;
    StartDrag(eventData.pointerId);
    _animating = false;
    // Both starting points are kept because OnDrag works from the total movement. The pointer is
    // measured in this object's rectangle, which does not move with the content.
    _pointerStart = local.x;
    _contentStart = ContentX();
    _samples.clear();
    Sample();
}

void HorizontalScrollSnap::Sample() {
    double now = Time::unscaledTime();
    _samples.emplace_back(now, ContentX());
    // A tenth of a second of history is what a flick is judged by.
    while (_samples.size() > 2 && now - _samples.front().first > 0.1) _samples.pop_front();
}

// Average speed between the oldest and newest sample: from -400 to -480 within 0.1 seconds gives
// -800 units per second. Equal times give 0 rather than a division by zero.
float HorizontalScrollSnap::ReleaseVelocity() const {
    if (_samples.size() < 2) return 0;
    double dt = _samples.back().first - _samples.front().first;
    if (dt <= 0) return 0;
    return static_cast<float>((_samples.back().second - _samples.front().second) / dt);
}

void HorizontalScrollSnap::OnDrag(PointerEventData& eventData) {
    if (!IsDraggedBy(eventData)) return;
    Vector2 local;
    if (!WidgetMath::ScreenToLocal(GetRectTransform(), eventData.position, eventData.PressEventCamera(), local)) return;
    float x = _contentStart + (local.x - _pointerStart);
    float width = PageWidth();
    // With three pages of 400 the free range is -800 to 0. At -900 the 100 units beyond the edge
    // go through RubberDelta.
    float maxX = 0, minX = PageX(PageCount() - 1);
    if (x > maxX) x = maxX + WidgetMath::RubberDelta(x - maxX, width);
    if (x < minX) x = minX + WidgetMath::RubberDelta(x - minX, width);
    SetContentX(x);
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& eventData) {
    if (!IsDraggedBy(eventData)) return;
    StopDrag();
    Sample();
    float velocity = ReleaseVelocity();
    float width = PageWidth();
    int page = _currentPage;
    float pulled = ContentX() - PageX(_currentPage);  // negative: towards the next page
    // A fling counts when it goes the same way as the pull, and turns one page however long the
    // drag was. Otherwise the distance decides.
    if (std::fabs(velocity) > kFlingSpeed && (velocity < 0) == (pulled < 0)) {
        page += velocity < 0 ? 1 : -1;
    } else if (width > 0) {
        // Pages pulled by more than the change fraction, counting whole pages for long drags.
        float pages = -pulled / width;
        // With a width of 400, a pull of -560 is 1.4 pages: one whole page plus a rest of 0.4,
        // over the fraction, so two pages on. A pull of -100 is 0.25 and springs back.
        int whole = static_cast<int>(std::trunc(pages));
        float rest = pages - static_cast<float>(whole);
        page += whole;
        if (std::fabs(rest) > kPageChangeFraction) page += rest > 0 ? 1 : -1;
    }
    // The spring starts at the speed of the finger, so the movement has no jump at release.
    _springVelocity = velocity;
    GoToScreen(page, true);
}

void HorizontalScrollSnap::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled()) return;
    float dx = eventData.scrollDelta.x;
    if (dx == 0) return;
    double now = Time::unscaledTime();
    // One page per swipe of a trackpad: wait for a pause before the next turn.
    if (_lastWheelTurn >= 0 && now - _lastWheelTurn < 0.35) {
        // Events during the wait restart it, so a long swipe with its trailing events still turns
        // a single page.
        _lastWheelTurn = now;
        return;
    }
    // Small steps add up: three of 0.4 reach 1.2 and turn one page, and the remainder is dropped.
    _wheel += dx;
    if (std::fabs(_wheel) >= 1.0f) {
        GoToScreen(_currentPage + (_wheel > 0 ? 1 : -1));
        _wheel = 0;
        _lastWheelTurn = now;
    }
}

void HorizontalScrollSnap::Step(float dt) {
    if (!_content || dt <= 0) return;
    float width = PageWidth();
    // The viewport was resized or pages were added behind our back: lay out again.
    if (width != _laidOutWidth || PageCount() != _laidOutCount) Initialize();
    float x = ContentX();
    if (IsDragging()) {
        // Sampling goes on while the finger rests, so a pause before the release brings the
        // measured speed down to zero.
        Sample();
        return;
    }
    if (!_animating) return;
    float target = PageX(_currentPage);
    float next = WidgetMath::SmoothDamp(x, target, _springVelocity, kSettleTime, dt);
    // Within half a unit the page is set exactly on its place, which ends the animation.
    if (std::fabs(next - target) < 0.5f) {
        next = target;
        _animating = false;
        _springVelocity = 0;
    }
    SetContentX(next);
}

void HorizontalScrollSnap::OnDisable() {
    DragScroller::OnDisable();
    // Finishes an interrupted animation at once, so the content is not left between two pages.
    if (_animating) {
        _animating = false;
        SetContentX(PageX(_currentPage));
    }
}

}  // namespace Engine::UI
