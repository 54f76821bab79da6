#pragma once

#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/ILayoutElement.h"
#include "platform/engine/ui/TextGenerator.h"

namespace Engine::UI {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// Base of the layout groups: places the active children (not ignoring layout)
// inside the padded rectangle and reports the sizes it needs.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    LayoutGroup() { SetReceivesFrameCalls(false); }

    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset padding) {
        _padding = padding;
        Engine::SceneGraph::MarkChanged();
    }
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor anchor) {
        _childAlignment = anchor;
        Engine::SceneGraph::MarkChanged();
    }

    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }

    void CalculateLayoutInputHorizontal() override;

protected:
    // The children this group lays out, refreshed by CalculateLayoutInputHorizontal.
    const std::vector<RectTransform*>& Children() const { return _children; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float TotalMin(int axis) const { return _totalMin[axis]; }
    float TotalPreferred(int axis) const { return _totalPreferred[axis]; }
    float TotalFlexible(int axis) const { return _totalFlexible[axis]; }
    float AlignmentOnAxis(int axis) const;
    // Start of content of this size (padding excluded) on an axis, by the alignment.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child with its top-left rule: x from the left edge, y down from the top edge.
    static void SetChildAlongAxis(RectTransform* child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float position);

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _children;
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};
};

// A row (horizontal) or a column (vertical) of children with spacing.
// Control size: the group sets the children's sizes from their layout sizes
// (otherwise it only places them). Force expand: children take a share of
// the spare room even when they are not flexible.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) {
        _spacing = spacing;
        Engine::SceneGraph::MarkChanged();
    }
    bool ChildControlWidth() const { return _childControlWidth; }
    bool ChildControlHeight() const { return _childControlHeight; }
    void SetChildControlSize(bool width, bool height) {
        _childControlWidth = width;
        _childControlHeight = height;
        Engine::SceneGraph::MarkChanged();
    }
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpand(bool width, bool height) {
        _childForceExpandWidth = width;
        _childForceExpandHeight = height;
        Engine::SceneGraph::MarkChanged();
    }
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool value) {
        _reverse = value;
        Engine::SceneGraph::MarkChanged();
    }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                    float& flexible) const;

    float _spacing = 0;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _reverse = false;
};

}  // namespace Engine::UI
