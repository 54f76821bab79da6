/*
 * Holds a string with its font and text settings, and leaves the layout and glyph quads to
 * TextGenerator. Setters mark the vertices dirty and, where the preferred size may change, the
 * scene as well. Drawing records the pixel scale and the glyph atlas generation: the first makes
 * later size queries round as the drawn text does, the second tells when the mesh is stale.
 */
#include "platform/engine/ui/Text.h"

#include <algorithm>

#include "platform/engine/render/GlyphAtlas.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FontLibrary.h"

namespace Engine::UI {

Text::Text() {
    SetColor({0.2f, 0.2f, 0.2f, 1});
}

namespace {
// For changes that can alter the preferred size as well as the mesh.
void LayoutChanged(Text& text) {
    text.SetVerticesDirty();
    SceneGraph::MarkChanged();
}
}  // namespace

void Text::SetText(std::string text) {
    if (_text == text) return;
    _text = std::move(text);
    LayoutChanged(*this);
}

void Text::SetFont(std::shared_ptr<Font> font) {
    _font = std::move(font);
    LayoutChanged(*this);
}

void Text::SetFontSize(int size) {
    // The lower bound matters to best fit, which divides by the font size.
    size = std::clamp(size, 1, 1000);
    if (_settings.fontSize == size) return;
    _settings.fontSize = size;
    LayoutChanged(*this);
}

void Text::SetFontStyle(FontStyle style) {
    _settings.style = style;
    LayoutChanged(*this);
}

void Text::SetLineSpacing(float spacing) {
    _settings.lineSpacing = spacing;
    LayoutChanged(*this);
}

void Text::SetAlignment(TextAnchor anchor) {
    _settings.alignment = anchor;
    // Alignment moves the lines but does not change their size, so the scene is not marked as
    // changed.
    SetVerticesDirty();
}

void Text::SetSupportRichText(bool value) {
    _settings.richText = value;
    LayoutChanged(*this);
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    _settings.horizontalOverflow = mode;
    LayoutChanged(*this);
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    _settings.verticalOverflow = mode;
    LayoutChanged(*this);
}

void Text::SetResizeTextForBestFit(bool value) {
    _settings.bestFit = value;
    LayoutChanged(*this);
}

void Text::SetResizeTextSizes(int minSize, int maxSize) {
    _settings.bestFitMinSize = std::max(1, minSize);
    // Keeps the maximum at or above the minimum: sizes (20, 10) are stored as 20 and 20.
    _settings.bestFitMaxSize = std::max(_settings.bestFitMinSize, maxSize);
    LayoutChanged(*this);
}

std::shared_ptr<Font> Text::FontForRendering() const {
    return _font ? _font : FontLibrary::Default();
}

float Text::LayoutPixelsPerUnit() const {
    // Prefers the scale of the last drawing; before that, the root canvas's scale factor, or 1
    // without a canvas. Glyph sizes are rounded to pixels, so another scale could give slightly
    // different widths.
    if (_lastPixelsPerUnit > 0) return _lastPixelsPerUnit;
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
}

float Text::PreferredWidth() const {
    auto font = FontForRendering();
    if (!font || _text.empty()) return 0;
    // Works on a copy with wrapping, truncation and best fit off, so the result does not depend on
    // the current rectangle.
    TextSettings s = _settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    return TextGenerator::Layout(_text, *font, s, {0, 0}, LayoutPixelsPerUnit()).size.x;
}

float Text::PreferredHeight() const {
    auto font = FontForRendering();
    if (!font || _text.empty()) return 0;
    TextSettings s = _settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    RectTransform* rt = GetRectTransform();
    // The height depends on the current width, so the width has to be laid out first. A width of 0
    // means no wrapping.
    float width = rt ? rt->Size().x : 0;
    return TextGenerator::Layout(_text, *font, s, {width, 0}, LayoutPixelsPerUnit()).size.y;
}

bool Text::MeshNeedsRebuild() const {
    // Quads hold atlas coordinates, which are tied to the generation they were built in.
    return _atlasGeneration != GlyphAtlas::Instance().Generation();
}

void Text::OnPopulateMesh(VertexHelper& vh, const MeshContext& context) {
    // Read before generating: if adding glyphs changes the generation, the mesh counts as stale
    // and is built again.
    _atlasGeneration = GlyphAtlas::Instance().Generation();
    _lastPixelsPerUnit = context.pixelsPerUnit;
    RectTransform* rt = GetRectTransform();
    auto font = FontForRendering();
    if (!rt || !font || _text.empty()) {
        // Clears the old result so that LastLayout does not report lines that are no longer drawn.
        _lastLayout = {};
        return;
    }
    _lastLayout = TextGenerator::Generate(_text, *font, _settings, rt->GetRect(), context.pixelsPerUnit, vh);
}

}  // namespace Engine::UI
