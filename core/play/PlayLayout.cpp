/*
 * Works out how large the palette may be for a canvas and moves the field and the panel to suit.
 * Arrange calls Measure for the numbers, then writes them to whichever pieces it was given. Its
 * Result is what ScrollIntoView needs later, so a caller keeps it and renews it with each
 * arrangement; nothing is stored here between calls.
 */
#include "core/play/PlayLayout.h"

#include <algorithm>

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/widgets/ScrollView.h"

namespace PixelArtCore::Play {

namespace {

// One row with the gap after it, 55 units; n rows take n * 55 - 5, since the last has no gap.
constexpr float kRow = PlayLayout::kPaletteCell + PlayLayout::kPaletteSpacing;
// What the panel holds besides the palette: padding, the tools row and the gap.
constexpr float kPanelFixed = PlayLayout::kPadTop + PlayLayout::kPadBottom + PlayLayout::kToolSize + PlayLayout::kGap;

}  // namespace

PlayLayout::Result PlayLayout::Measure(bool landscape, std::int32_t colors, float mainHeight) {
    Result result;
    result.Landscape = landscape;
    result.Columns = landscape ? kLandscapeColumns : kPortraitColumns;
    // Rounds up: 20 colours in 9 columns give 28 / 9 = 3 rows, 160 units high. No colours give no
    // rows and a height of 0, not -5.
    const std::int32_t rows = colors > 0 ? (colors + result.Columns - 1) / result.Columns : 0;
    result.ContentHeight = rows > 0 ? static_cast<float>(rows) * kRow - kPaletteSpacing : 0.0f;
    if (landscape) {
        // Beside the field the palette has the panel's whole height.
        result.PaletteHeight = std::clamp(result.ContentHeight, 0.0f, std::max(mainHeight - kPanelFixed, 0.0f));
    } else {
        // Under the field: up to four rows, and the field keeps at least half of the height.
        const float rowsHeight = static_cast<float>(kPortraitRows) * kRow - kPaletteSpacing;
        // A main area of 856 leaves 428 - 102 = 326, so the four-row limit of 215 decides. Below
        // 304 the floor of one cell wins over the field's half.
        const float halfLeft = std::max(kPaletteCell, mainHeight * 0.5f - kPanelFixed);
        result.PaletteHeight = std::min(result.ContentHeight, std::min(rowsHeight, halfLeft));
    }
    return result;
}

PlayLayout::Result PlayLayout::Arrange(const Pieces& pieces, Engine::Vector2 canvas, std::int32_t colors) {
    const float mainHeight = pieces.Main ? pieces.Main->Size().y : canvas.y;
    const Result result = Measure(IsLandscape(canvas), colors, mainHeight);
    if (auto* grid = pieces.Grid)
        grid->SetConstraint(Engine::UI::GridLayoutGroup::Constraint::FixedColumnCount, result.Columns);
    if (auto* palette = pieces.Palette) {
        palette->SetMinHeight(result.PaletteHeight);
        palette->SetPreferredHeight(result.PaletteHeight);
    }
    // Only a palette taller than its place scrolls; one that fits stays still under a drag.
    if (auto* scroll = pieces.PaletteScroll) scroll->SetVertical(result.ContentHeight > result.PaletteHeight + 0.5f);

    using FitMode = Engine::UI::ContentSizeFitter::FitMode;
    auto* panel = pieces.Panel;
    auto* field = pieces.Field;
    if (result.Landscape) {
        if (pieces.PanelFitter) pieces.PanelFitter->SetVerticalFit(FitMode::Unconstrained);
        if (panel) {
            panel->SetAnchors({1, 0}, {1, 1});
            panel->SetPivot({1, 0.5f});
            panel->SetAnchoredPosition({0, 0});
            panel->SetSizeDelta({kSideWidth, 0});
        }
        if (field) {
            field->SetAnchors({0, 0}, {1, 1});
            field->SetOffsetMin({0, 0});
            field->SetOffsetMax({-kSideWidth, 0});
        }
    } else {
        // For three rows this is 102 + 160 = 262. The field's bottom edge uses the same number, so
        // the two meet without waiting for the fitter.
        const float panelHeight = kPanelFixed + result.PaletteHeight;
        if (pieces.PanelFitter) pieces.PanelFitter->SetVerticalFit(FitMode::PreferredSize);
        if (panel) {
            panel->SetAnchors({0, 0}, {1, 0});
            panel->SetPivot({0.5f, 0});
            panel->SetAnchoredPosition({0, 0});
            panel->SetSizeDelta({0, panelHeight});
        }
        if (field) {
            field->SetAnchors({0, 0}, {1, 1});
            field->SetOffsetMin({0, panelHeight});
            field->SetOffsetMax({0, 0});
        }
    }
    return result;
}

void PlayLayout::ScrollIntoView(const Pieces& pieces, const Result& layout, std::int32_t index) {
    auto* scroll = pieces.PaletteScroll;
    auto* content = scroll ? scroll->Content() : nullptr;
    // Without overflow there is nothing to scroll, and the clamp below relies on a positive range.
    if (!content || index < 0 || layout.Columns <= 0 || layout.ContentHeight <= layout.PaletteHeight) return;
    // The content hangs from the viewport's top: y 0 shows the first row, y grows downwards.
    const float top = static_cast<float>(index / layout.Columns) * kRow;
    const float bottom = top + kPaletteCell;
    Engine::Vector2 position = content->AnchoredPosition();
    // Moves by the least that shows the row: with 45 colours in 9 columns and 215 visible, index
    // 40 spans 220 to 270, so y goes from 0 to 55.
    if (top < position.y) position.y = top;
    if (bottom > position.y + layout.PaletteHeight) position.y = bottom - layout.PaletteHeight;
    position.y = std::clamp(position.y, 0.0f, layout.ContentHeight - layout.PaletteHeight);
    scroll->StopMovement();
    content->SetAnchoredPosition(position);
}

}  // namespace PixelArtCore::Play
