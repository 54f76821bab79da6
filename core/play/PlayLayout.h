#pragma once

#include <cstdint>

#include "platform/engine/scene/Math.h"

namespace Engine {
class RectTransform;
namespace UI {
class ContentSizeFitter;
class GridLayoutGroup;
class LayoutElement;
class ScrollView;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore::Play {

// Where the play screen puts the field and the palette panel for a canvas size: a
// portrait canvas has the panel under the field, a landscape one beside it on the right,
// so the picture gets the height. The palette shows as many rows as fit (at most four
// under the field) and scrolls the rest. Main thread only, like all layout.
class PlayLayout {
public:
    static constexpr float kPaletteCell = 50;
    static constexpr float kPaletteSpacing = 5;
    static constexpr int kPortraitColumns = 9;
    static constexpr int kLandscapeColumns = 7;
    static constexpr int kPortraitRows = 4;
    static constexpr float kToolSize = 62;
    // The panel: padding left, right, top, bottom and the gap between tools and palette.
    static constexpr float kPadLeft = 14, kPadRight = 14, kPadTop = 12, kPadBottom = 16, kGap = 12;
    // The panel's width beside the field: the tools row and its padding.
    static constexpr float kSideWidth = 450;

    struct Pieces {
        Engine::RectTransform* Main = nullptr;   // everything below the header
        Engine::RectTransform* Field = nullptr;  // the field's rectangle in Main
        Engine::RectTransform* Panel = nullptr;  // tools over palette
        Engine::UI::ContentSizeFitter* PanelFitter = nullptr;
        Engine::UI::LayoutElement* Palette = nullptr;  // the palette's scrolling viewport
        Engine::UI::ScrollView* PaletteScroll = nullptr;
        Engine::UI::GridLayoutGroup* Grid = nullptr;  // the palette buttons, the scroll's content
    };

    struct Result {
        bool Landscape = false;
        std::int32_t Columns = kPortraitColumns;
        float PaletteHeight = 0;  // the visible part
        float ContentHeight = 0;  // all rows
    };

    static bool IsLandscape(Engine::Vector2 canvas) { return canvas.x > canvas.y; }
    // The palette's size for `colors` buttons with `available` height for the panel's contents.
    static Result Measure(bool landscape, std::int32_t colors, float mainHeight);
    // Arranges the pieces for the canvas size; what it chose.
    static Result Arrange(const Pieces& pieces, Engine::Vector2 canvas, std::int32_t colors);
    // Scrolls the palette so that button `index` shows whole.
    static void ScrollIntoView(const Pieces& pieces, const Result& layout, std::int32_t index);
};

}  // namespace PixelArtCore::Play
