#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/VertexHelper.h"

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

struct TextSettings {
    int fontSize = 14;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
};

// One character with the style the rich-text tags gave it.
struct StyledCharacter {
    char32_t character = 0;
    float size = 14;  // canvas units
    bool bold = false;
    bool hasColor = false;
    Color32 color{255, 255, 255, 255};
};

struct TextLine {
    std::size_t firstCharacter = 0;  // index into the styled characters
    std::size_t characterCount = 0;
    float width = 0;   // canvas units
    float height = 0;  // canvas units, line spacing included
};

struct TextLayoutResult {
    std::vector<TextLine> lines;  // the lines drawn (after truncation)
    Vector2 size;                 // extent of those lines, canvas units
    int fontSizeUsed = 0;         // after best fit
};

// Lays text out and makes its glyph quads. Works in target pixels (sizes
// times pixelsPerUnit, rounded) so that glyphs land on whole pixels, and
// reports in canvas units.
class TextGenerator {
public:
    // UTF-8 to styled characters; tags are parsed only when rich is set.
    static std::vector<StyledCharacter> Parse(std::string_view text, const TextSettings& settings, bool rich);

    // Lines and size for a rectangle of `extents` (canvas units). A
    // non-positive extent on the wrap axis means unbounded.
    static TextLayoutResult Layout(std::string_view text, const Font& font, const TextSettings& settings,
                                   Vector2 extents, float pixelsPerUnit);

    // Glyph quads in the rectangle `rect` (local units, relative to the pivot),
    // white unless the text colours them; uv in the glyph atlas.
    static TextLayoutResult Generate(std::string_view text, const Font& font, const TextSettings& settings,
                                     const Rect& rect, float pixelsPerUnit, VertexHelper& out);
};

}  // namespace Engine::UI
