#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ILayoutElement.h"
#include "platform/engine/ui/TextGenerator.h"

namespace Engine::UI {

// A text in its rectangle: font, size (canvas units), style, colour, line
// spacing, alignment, wrapping and the rich-text subset <b>…</b>,
// <size=N>…</size> and <color=#RRGGBB>…</color> (also #RRGGBBAA). Tags that
// are not part of the subset stay in the text as written.
class Text : public Graphic, public ILayoutElement {
public:
    Text();
    Text(const Text&) = default;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // nullptr: the library's default font.
    const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    int FontSize() const { return _settings.fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return _settings.style; }
    void SetFontStyle(FontStyle style);
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing);
    TextAnchor Alignment() const { return _settings.alignment; }
    void SetAlignment(TextAnchor anchor);
    bool SupportRichText() const { return _settings.richText; }
    void SetSupportRichText(bool value);
    HorizontalWrapMode HorizontalOverflow() const { return _settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return _settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Best fit: the largest size between min and max (inclusive) at which the text fits its rectangle.
    bool ResizeTextForBestFit() const { return _settings.bestFit; }
    void SetResizeTextForBestFit(bool value);
    int ResizeTextMinSize() const { return _settings.bestFitMinSize; }
    int ResizeTextMaxSize() const { return _settings.bestFitMaxSize; }
    void SetResizeTextSizes(int minSize, int maxSize);

    std::shared_ptr<Font> FontForRendering() const;

    bool UsesGlyphAtlas() const override { return true; }

    // Layout sizes in canvas units: the unwrapped width, and the height when
    // wrapped to the current width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0; }
    float MinHeight() const override { return 0; }

    // The last layout made (lines and size), for tests and caret-free queries.
    const TextLayoutResult& LastLayout() const { return _lastLayout; }

protected:
    void OnPopulateMesh(VertexHelper& vh, const MeshContext& context) override;
    bool MeshDependsOnPixelScale() const override { return true; }
    bool MeshNeedsRebuild() const override;

private:
    float LayoutPixelsPerUnit() const;

    std::string _text;
    std::shared_ptr<Font> _font;
    TextSettings _settings;
    TextLayoutResult _lastLayout;
    std::uint64_t _atlasGeneration = 0;
    float _lastPixelsPerUnit = 0;
};

}  // namespace Engine::UI
