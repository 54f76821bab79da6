/*
 * Measures the children of a row or column and then places them. CalculateLayoutInputHorizontal
 * collects the children, CalcAlongAxis sums their sizes into totals for an axis, and
 * SetChildrenAlongAxis divides the group's real size by those totals. The child list is shared by
 * both axes and refreshed in the horizontal step alone, so that step has to come first. On each
 * axis the totals must be calculated before the children are placed.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/LayoutUtility.h"

namespace Engine::UI {

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the early return, so a group without a rectangle keeps no old children. The
    // pointers are not owned and have to be collected again after the hierarchy changes.
    _children.clear();
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    for (Transform* child : rt->Children()) {
        auto* crt = dynamic_cast<RectTransform*>(child);
        if (!crt || !crt->GetGameObject()->ActiveInHierarchy() || LayoutUtility::IgnoresLayout(crt)) continue;
        _children.push_back(crt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(_childAlignment);
    // Reads the anchor as a cell of a 3x3 grid, row by row: value 5 gives 5 % 3 = 2, so 1.0
    // across, and 5 / 3 = 1, so 0.5 down.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    RectTransform* rt = GetRectTransform();
    float available = rt ? rt->Size()[axis] : 0;
    // With a size of 300, padding 10 + 10 and content of 180, the surplus is 100 and centred
    // content starts at 10 + 50 = 60. A negative surplus makes centred content stick out on both
    // sides.
    float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                         size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position) {
    if (!child) return;
    SetChildAlongAxis(child, axis, position, child->SizeDelta()[axis]);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        // A child whose size is not controlled counts with its present size as both min and
        // preferred, so it neither shrinks nor grows.
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the weight to at least 1; a child with a larger flexible size keeps its larger share.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True on the axis across the line: y for a row, x for a column. There the children overlap in
    // extent, so the largest counts; along the line they add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = Children();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop adds spacing after every child, one too many. Children of 50 and 70 with
        // spacing 5 and padding 10 give 140, then 135. An empty group must skip this or it would
        // fall below its padding.
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // A child's min may exceed its preferred size; this keeps the min-to-preferred range used for
    // placing from turning negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    float size = rt->Size()[axis];
    bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    // A copy, so reversing it leaves the collected order untouched for the other axis.
    std::vector<RectTransform*> children = Children();
    if (_reverse) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        float innerSize = size - padding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A flexible child may grow to the inner size, others stop at preferred. With an inner
            // size of 180, min 20 and preferred 50, the result is 180 or 50.
            float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            float start = StartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = axis == 0 ? Padding().left : Padding().top;
    float flexibleMultiplier = 0;
    float surplus = size - TotalPreferred(axis);
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0) {
            // No child wants the spare room, so the whole line is shifted by the alignment.
            // Padding is taken off because StartOffset adds it again.
            pos = StartOffset(axis, TotalPreferred(axis) - padding);
        } else if (TotalFlexible(axis) > 0) {
            // Spare room per unit of flexible weight: a surplus of 60 over a total of 3 gives 20,
            // so a child of weight 2 gains 40.
            flexibleMultiplier = surplus / TotalFlexible(axis);
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. Otherwise a size of 150 between totals of 100 and 200
    // gives 0.5, and each child lands halfway between its own min and preferred; below the total
    // min they stay at min and overflow.
    if (TotalMin(axis) != TotalPreferred(axis)) {
        minMaxLerp = Mathf::Clamp01((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
    }
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its size and is aligned inside the cell it was allotted.
            float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not the child's own size, so an uncontrolled child still takes up
        // its share.
        pos += childSize + _spacing;
    }
}

}  // namespace Engine::UI
