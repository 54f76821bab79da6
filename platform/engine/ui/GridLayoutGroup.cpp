/*
 * Lays out children in a grid of equal cells. The two calculate methods report the space the grid
 * asks for, and SetCellsAlongAxis then sizes the children and places them. The order matters: the
 * flexible row count is worked out from the width the rectangle has at that moment, so the
 * horizontal pass has to settle the width before the vertical one runs.
 */
#include "platform/engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {
namespace {
int CeilDiv(int a, int b) {
    // Rounds up for positive values: 7 children in rows of 3 give (7 + 3 - 1) / 3 = 3.
    return b <= 0 ? 0 : (a + b - 1) / b;
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(Children().size());
    int minColumns, preferredColumns;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, _constraintCount);
    } else {
        minColumns = 1;
        // Aims for a roughly square grid: 10 children give a root of 3.16, so 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = Padding().Horizontal();
    // Each column counts one spacing and the last one's is taken off again: 3 columns of 100 with
    // spacing 10 need 110 * 3 - 10 = 320 plus padding.
    SetLayoutInputForAxis(pad + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                          pad + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(Children().size());
    int minRows;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, _constraintCount);
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        RectTransform* rt = GetRectTransform();
        float width = rt ? rt->Size().x : 0;
        // Adding one spacing makes n cells need exactly n steps: cells of 100 with spacing 10 in a
        // width of 320 without padding give 330 / 110 = 3 columns. The 0.001 keeps an exact fit
        // from rounding down to 2.
        int cellCountX =
            std::max(1, static_cast<int>(std::floor((width - Padding().Horizontal() + _spacing.x + 0.001f) /
                                                    (_cellSize.x + _spacing.x))));
        minRows = CeilDiv(count, cellCountX);
    }
    float minSpace = Padding().Vertical() + (_cellSize.y + _spacing.y) * minRows - _spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const auto& children = Children();
    int count = static_cast<int>(children.size());
    // Sizes are set in the horizontal pass, positions of both axes in the vertical one.
    if (axis == 0) {
        for (RectTransform* child : children) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(_cellSize);
        }
        return;
    }
    if (count == 0) return;
    // The flexible counts use the height as well as the width, so both must be final by now.
    Vector2 size = rt->Size();
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellCountX = _constraintCount;
        cellCountY = count > cellCountX ? CeilDiv(count, cellCountX) : 1;
    } else if (_constraint == Constraint::FixedRowCount) {
        cellCountY = _constraintCount;
        cellCountX = count > cellCountY ? CeilDiv(count, cellCountY) : 1;
    } else {
        cellCountX =
            _cellSize.x + _spacing.x <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((size.x - Padding().Horizontal() + _spacing.x + 0.001f) /
                                                          (_cellSize.x + _spacing.x))));
        cellCountY =
            _cellSize.y + _spacing.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((size.y - Padding().Vertical() + _spacing.y + 0.001f) /
                                                          (_cellSize.y + _spacing.y))));
    }
    // The corner's number packs two choices: the remainder is 1 for right, the quotient 1 for
    // lower, so LowerLeft (2) gives 0 and 1.
    int cornerX = static_cast<int>(_startCorner) % 2;
    int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (_startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts only the cells in use, so 2 children in a 5-column grid form a block 2 cells wide
        // when the start offset is worked out.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
    }
    Vector2 required{actualX * _cellSize.x + (actualX - 1) * _spacing.x,
                     actualY * _cellSize.y + (actualY - 1) * _spacing.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int posX, posY;
        if (_startAxis == Axis::Horizontal) {
            // Child 5 with 3 cells per row lands in column 2, row 1; filling by columns swaps the
            // two.
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors within the used cells: with 3 in use, column 0 becomes 2.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start.x + (_cellSize.x + _spacing.x) * posX,
                          _cellSize.x);
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start.y + (_cellSize.y + _spacing.y) * posY,
                          _cellSize.y);
    }
}

}  // namespace Engine::UI
