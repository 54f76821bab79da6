/*
 * Sizes a rectangle from its content, one axis at a time. The setters only store a value and mark
 * the scene graph as changed; the size itself is worked out in Fit, when the layout calls
 * SetLayoutHorizontal or SetLayoutVertical.
 */
#include "app/content/ContentSizeFitterWithMimProperty.h"

#include <algorithm>

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/LayoutUtility.h"

namespace Game {

void ContentSizeFitterWithMimProperty::SetHorizontalFit(FitMode mode) {
    // Setting the same mode again returns before marking, so it causes no new layout.
    if (m_HorizontalFit == mode) return;
    m_HorizontalFit = mode;
    Engine::SceneGraph::MarkChanged();
}

void ContentSizeFitterWithMimProperty::SetVerticalFit(FitMode mode) {
    if (m_VerticalFit == mode) return;
    m_VerticalFit = mode;
    Engine::SceneGraph::MarkChanged();
}

void ContentSizeFitterWithMimProperty::SetHorizontalMinSize(float size) {
    m_HorizontalMinSize = size;
    Engine::SceneGraph::MarkChanged();
}

void ContentSizeFitterWithMimProperty::SetVerticalMinSize(float size) {
    m_VerticalMinSize = size;
    Engine::SceneGraph::MarkChanged();
}

void ContentSizeFitterWithMimProperty::OnEnable() {
    Engine::SceneGraph::MarkChanged();
}

// Axis 0 is horizontal and 1 vertical. In PreferredSize mode with a field of 200, content
// preferring 120 gets 200 and content preferring 260 gets 260.
void ContentSizeFitterWithMimProperty::Fit(int axis) {
    const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    Engine::RectTransform* rt = GetRectTransform();
    if (mode == FitMode::Unconstrained || !rt) return;
    const float floor = axis == 0 ? m_HorizontalMinSize : m_VerticalMinSize;
    const float size = mode == FitMode::MinSize
                           ? std::min(Engine::UI::LayoutUtility::GetMinSize(rt, axis), floor)
                           : std::max(Engine::UI::LayoutUtility::GetPreferredSize(rt, axis), floor);
    // The cast relies on the Axis values matching these indexes.
    rt->SetSizeWithCurrentAnchors(static_cast<Engine::RectTransform::Axis>(axis), size);
}

}  // namespace Game
