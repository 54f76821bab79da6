/*
 * Keeps the grid's settings and sends both layout passes to one placing method. The passes read
 * the fields directly, so each setter marks the scene graph as changed after storing its value.
 */
#pragma once

#include "platform/engine/ui/LayoutGroup.h"

namespace Engine::UI {

// Children in cells of one size, filled row by row (or column by column)
// from a start corner; the number of columns or rows can be fixed.
class GridLayoutGroup : public LayoutGroup {
public:
    // The values are taken apart with % 2 and / 2 during placement, so they can't be renumbered
    // freely: odd means right, 2 and up means lower.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 size) {
        _cellSize = size;
        Engine::SceneGraph::MarkChanged();
    }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing) {
        _spacing = spacing;
        Engine::SceneGraph::MarkChanged();
    }
    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner corner) {
        _startCorner = corner;
        Engine::SceneGraph::MarkChanged();
    }
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis axis) {
        _startAxis = axis;
        Engine::SceneGraph::MarkChanged();
    }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint constraint, int count = 2) {
        _constraint = constraint;
        // At least 1, because the count is used as a divisor and as a number of cells. It is
        // stored for Flexible too, where the layout doesn't read it.
        _constraintCount = count < 1 ? 1 : count;
        Engine::SceneGraph::MarkChanged();
    }
    int ConstraintCount() const { return _constraintCount; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    Vector2 _cellSize{100, 100};
    Vector2 _spacing;
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace Engine::UI
