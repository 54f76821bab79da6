/*
 * Turns a UTF-8 string with optional style tags into lines of positioned glyph quads. Parse yields
 * styled characters, Measure gives each a pixel size and advance, BreakLines groups them into
 * lines, and LayoutPixels applies truncation and totals the size. Best fit repeats these steps at
 * different scales. Layout and Generate share this path, so measured and drawn text agree for the
 * same inputs. Work is done in pixels and divided by the pixels per unit at the end; line indices
 * count parsed characters, not bytes.
 */
#include "platform/engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/render/GlyphAtlas.h"

namespace Engine::UI {
namespace {

// Decodes the character at i and moves i past it; i must be inside the string. It advances by at
// least one byte even on malformed input, so Parse's loop ends. The bytes E2 82 AC give 2, then
// 0x82, then 0x20AC, as each continuation byte adds six bits.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the string uses up the rest and gives a single replacement
    // character.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so a valid character that follows
            // a broken sequence is still decoded.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts #RRGGBB or #RRGGBBAA, optionally in matching quotes, and leaves `out` alone on failure.
// #FF8000 gives 255, 128, 0 with the default alpha of 255.
bool ParseColor(std::string_view v, Color32& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        int hi = HexDigit(v[k + 1]), lo = k + 2 < v.size() ? HexDigit(v[k + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes[k / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

bool ParseSize(std::string_view v, float& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty()) return false;
    std::string text(v);
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    // The end pointer rejects trailing text such as "12px"; writing the test as !(f > 0) also
    // rejects NaN.
    if (end != text.c_str() + text.size() || !(f > 0) || f > 1000) return false;
    out = f;
    return true;
}

// Three parallel arrays with one entry per parsed character, line breaks included.
struct Measured {
    std::vector<StyledCharacter> chars;
    std::vector<int> pixelSize;
    std::vector<int> advance;  // pixels, kerning with the previous character included
};

Measured Measure(std::string_view text, const Font& font, const TextSettings& settings, float ppu, float sizeScale) {
    Measured m;
    m.chars = TextGenerator::Parse(text, settings, settings.richText);
    m.pixelSize.resize(m.chars.size());
    m.advance.resize(m.chars.size());
    for (std::size_t i = 0; i < m.chars.size(); ++i) {
        const auto& c = m.chars[i];
        // Sizes are rounded to whole pixels, at least 1: size 14 at 1.5 pixels per unit becomes
        // 21. The advances add up in integers, so measuring and drawing place glyphs alike.
        int px = std::max(1, static_cast<int>(std::lround(c.size * sizeScale * ppu)));
        m.pixelSize[i] = px;
        // A line break keeps the advance of 0 it got from resize.
        if (c.character == '\n') continue;
        Font::Glyph g = font.GetGlyph(c.character, px, c.bold);
        int adv = g.present ? g.advance : 0;
        // Kerning applies only between neighbours of the same pixel size and weight that are not
        // separated by a line break.
        if (i > 0 && m.chars[i - 1].character != '\n' && m.pixelSize[i - 1] == px && m.chars[i - 1].bold == c.bold) {
            adv += font.Kerning(m.chars[i - 1].character, c.character, px, c.bold);
        }
        m.advance[i] = adv;
    }
    return m;
}

// A range of characters with its pixel metrics. Descent is zero or negative, so ascent - descent
// is the full ink height.
struct PixelLine {
    std::size_t first = 0, count = 0;
    int width = 0;
    int ascent = 0, descent = 0, height = 0;
};

// Breaks the measured characters into lines no wider than maxWidth pixels (0: unbounded).
std::vector<PixelLine> BreakLines(const Measured& m, const Font& font, const TextSettings& settings, int maxWidth,
                                  float ppu, float sizeScale) {
    std::vector<PixelLine> lines;
    const std::size_t n = m.chars.size();
    auto finish = [&](std::size_t start, std::size_t end) {
        PixelLine line;
        line.first = start;
        line.count = end - start;
        // Trailing spaces stay in the line's range but not in its width, so they do not shift
        // centred or right-aligned text.
        std::size_t visibleEnd = end;
        while (visibleEnd > start && m.chars[visibleEnd - 1].character == ' ') --visibleEnd;
        for (std::size_t k = start; k < visibleEnd; ++k) line.width += m.advance[k];
        int ascent = 0, descent = 0, skip = 0;
        auto take = [&](int px, bool bold) {
            Font::Metrics metrics = font.GetMetrics(px, bold);
            ascent = std::max(ascent, metrics.ascent);
            descent = std::min(descent, metrics.descent);
            skip = std::max(skip, metrics.lineSkip);
        };
        // The largest metrics in the line win, so one big word makes room for itself.
        for (std::size_t k = start; k < end; ++k) take(m.pixelSize[k], m.chars[k].bold);
        if (start == end) {
            // An empty line takes the size of the character that ended it, or the base size.
            if (end < n) {
                take(m.pixelSize[end], m.chars[end].bold);
            } else {
                take(std::max(1, static_cast<int>(std::lround(settings.fontSize * sizeScale * ppu))),
                     settings.style == FontStyle::Bold);
            }
        }
        line.ascent = ascent;
        line.descent = descent;
        line.height = static_cast<int>(std::lround(skip * settings.lineSpacing));
        lines.push_back(line);
    };

    std::size_t start = 0;
    std::size_t lastBreak = 0;  // index after the last space in the current line
    int width = 0;
    bool wrap = maxWidth > 0;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t ch = m.chars[i].character;
        if (ch == '\n') {
            finish(start, i);
            start = i + 1;
            lastBreak = start;
            width = 0;
            continue;
        }
        int adv = m.advance[i];
        // A space does not start a new line but hangs over the edge, and i > start keeps at least
        // one character on each line however narrow the limit. With advances of 10 and a limit of
        // 40, "aa bb" breaks at the last b: the first line takes "aa " and the second starts with
        // width 10 before that b is added.
        if (wrap && width + adv > maxWidth && i > start && ch != ' ') {
            if (lastBreak > start) {
                finish(start, lastBreak);
                start = lastBreak;
            } else {
                // The word alone is too long for the line, so it is split before the current
                // character.
                finish(start, i);
                start = i;
            }
            lastBreak = start;
            width = 0;
            // Characters already passed since the break move to the new line, so their advances
            // are counted again.
            for (std::size_t k = start; k < i; ++k) width += m.advance[k];
        }
        width += adv;
        if (ch == ' ') lastBreak = i + 1;
    }
    // Runs even with no characters left, so empty text gives one empty line and a final line break
    // adds one.
    finish(start, n);
    return lines;
}

struct Laid {
    Measured measured;
    std::vector<PixelLine> lines;
    int width = 0, height = 0;
};

Laid LayoutPixels(std::string_view text, const Font& font, const TextSettings& settings, Vector2 extents, float ppu,
                  float sizeScale) {
    Laid laid;
    laid.measured = Measure(text, font, settings, ppu, sizeScale);
    int maxWidth = 0;
    // An extent of 0 or less leaves the width unbounded, as the Overflow mode does.
    if (settings.horizontalOverflow == HorizontalWrapMode::Wrap && extents.x > 0) {
        // A pixel of slack absorbs rounding between the layout pass and drawing.
        maxWidth = static_cast<int>(std::floor(extents.x * ppu + 0.5f)) + 1;
    }
    laid.lines = BreakLines(laid.measured, font, settings, maxWidth, ppu, sizeScale);
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && extents.y > 0) {
        int limit = static_cast<int>(std::ceil(extents.y * ppu)) + 1;
        int y = 0;
        std::size_t keep = 0;
        for (std::size_t k = 0; k < laid.lines.size(); ++k) {
            // Tests where the line's ink ends rather than its full height. With ascent 12, descent
            // -4, line height 20 and a limit of 37, the second line ends at 36 and stays, while
            // the third ends at 56 and is dropped. The first line is kept even when it is too
            // tall.
            int bottom = y + laid.lines[k].ascent - laid.lines[k].descent;
            if (k > 0 && bottom > limit) break;
            y += laid.lines[k].height;
            keep = k + 1;
        }
        laid.lines.resize(keep);
    }
    for (std::size_t k = 0; k < laid.lines.size(); ++k) {
        const auto& line = laid.lines[k];
        laid.width = std::max(laid.width, line.width);
        // The last line counts its full ink depth so that descenders fit.
        laid.height += k + 1 < laid.lines.size() ? line.height : std::max(line.height, line.ascent - line.descent);
    }
    return laid;
}

// Decides whether a trial layout fits, with a pixel of slack for rounding. An extent of 0 or less
// is not tested.
bool Fits(const Laid& laid, Vector2 extents, float ppu, const TextSettings& settings, std::size_t totalChars) {
    std::size_t shown = 0;
    for (auto& l : laid.lines) shown += l.count;
    if (!laid.lines.empty()) shown += laid.lines.size() - 1;  // line breaks between them
    if (shown + 1 < totalChars) return false;                 // lines were truncated away
    if (extents.y > 0 && laid.height > extents.y * ppu + 1) return false;
    // When wrapping, BreakLines has already applied the width, so it is tested only in Overflow
    // mode.
    if (settings.horizontalOverflow == HorizontalWrapMode::Overflow && extents.x > 0 &&
        laid.width > extents.x * ppu + 1)
        return false;
    return true;
}

Laid LayoutWithBestFit(std::string_view text, const Font& font, const TextSettings& settings, Vector2 extents,
                       float ppu, int& sizeUsed) {
    sizeUsed = settings.fontSize;
    // A font size of 0 or less skips the search, which divides by it.
    if (!settings.bestFit || settings.fontSize <= 0) return LayoutPixels(text, font, settings, extents, ppu, 1.0f);
    TextSettings s = settings;
    // Truncation is off during the search; otherwise a size that is too tall would have its lines
    // cut and could pass as fitting.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    std::size_t total = TextGenerator::Parse(text, settings, settings.richText).size();
    int lo = std::max(1, settings.bestFitMinSize), hi = std::max(lo, settings.bestFitMaxSize);
    // The minimum is used even if no size fits.
    int best = lo;
    // Binary search for the largest size that fits. Between 10 and 40, with 22 the largest that
    // fits, it tries 25, 17, 21, 23 and 22. It relies on smaller sizes fitting whenever a larger
    // one does.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        // The scale applies to sizes set by tags too: with font size 20 and a trial of 30, a
        // tagged size of 40 becomes 60.
        Laid laid = LayoutPixels(text, font, s, extents, ppu, static_cast<float>(mid) / settings.fontSize);
        if (Fits(laid, extents, ppu, s, total)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    sizeUsed = best;
    // The final layout uses the caller's settings, so truncation applies again if even the minimum
    // is too tall.
    return LayoutPixels(text, font, settings, extents, ppu, static_cast<float>(best) / settings.fontSize);
}

TextLayoutResult ToResult(const Laid& laid, float ppu, int sizeUsed) {
    TextLayoutResult r;
    for (auto& l : laid.lines) r.lines.push_back({l.first, l.count, l.width / ppu, l.height / ppu});
    r.size = {laid.width / ppu, laid.height / ppu};
    r.fontSizeUsed = sizeUsed;
    return r;
}

// Packs the glyph's identity into separate bit ranges: font id from bit 48, pixel size from bit
// 38, bold at bit 37 and the code point in the low 21 bits, enough for U+10FFFF. Anything new that
// changes a glyph's bitmap has to go into the key, or the atlas would return the wrong image.
std::uint64_t GlyphKey(const Font& font, char32_t ch, int px, bool bold) {
    return (static_cast<std::uint64_t>(font.Id() & 0xFFFF) << 48) | (static_cast<std::uint64_t>(px & 0x3FF) << 38) |
           (static_cast<std::uint64_t>(bold ? 1 : 0) << 37) | (static_cast<std::uint64_t>(ch) & 0x1FFFFF);
}

}  // namespace

// Size and colour tags push onto stacks and their closing tags pop, so nested tags restore the
// outer value. Bold only needs a depth counter.
std::vector<StyledCharacter> TextGenerator::Parse(std::string_view text, const TextSettings& settings, bool rich) {
    std::vector<StyledCharacter> out;
    out.reserve(text.size());
    // The base size stays at the bottom and is not popped, so sizes.back() is valid even after
    // surplus closing tags.
    std::vector<float> sizes{static_cast<float>(settings.fontSize)};
    std::vector<Color32> colors;
    int boldDepth = settings.style == FontStyle::Bold ? 1 : 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                float size;
                Color32 color;
                if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b") {
                    // The floor is the base style, so a closing tag cannot make text with a bold
                    // style regular.
                    boldDepth = std::max(settings.style == FontStyle::Bold ? 1 : 0, boldDepth - 1);
                } else if (tag.substr(0, 5) == "size=" && ParseSize(tag.substr(5), size)) {
                    sizes.push_back(size);
                } else if (tag == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), color)) {
                    colors.push_back(color);
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else {
                    // Unknown tags and bad values, such as <size=abc>, fall through: the '<' is
                    // taken as an ordinary character and the rest follows one by one.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        StyledCharacter c;
        c.character = DecodeUtf8(text, i);
        // Dropping carriage returns makes a CR LF pair count as one line break.
        if (c.character == '\r') continue;
        if (c.character == '\t') c.character = ' ';
        c.size = sizes.back();
        c.bold = boldDepth > 0;
        // Characters outside colour tags are left unmarked, which lets Generate tell them from
        // those coloured by a tag.
        if (!colors.empty()) {
            c.hasColor = true;
            c.color = colors.back();
        }
        out.push_back(c);
    }
    return out;
}

TextLayoutResult TextGenerator::Layout(std::string_view text, const Font& font, const TextSettings& settings,
                                       Vector2 extents, float pixelsPerUnit) {
    // A scale of 0 or less is treated as 1, since the results are divided by it.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    int sizeUsed = 0;
    Laid laid = LayoutWithBestFit(text, font, settings, extents, ppu, sizeUsed);
    return ToResult(laid, ppu, sizeUsed);
}

// Walks the laid-out lines with a pen in pixels, running right and down from the rectangle's
// top-left corner, and adds one quad for each glyph that has a bitmap. Glyphs missing from the
// atlas are rasterized on the way.
TextLayoutResult TextGenerator::Generate(std::string_view text, const Font& font, const TextSettings& settings,
                                         const Rect& rect, float pixelsPerUnit, VertexHelper& out) {
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    int sizeUsed = 0;
    Laid laid = LayoutWithBestFit(text, font, settings, rect.Size(), ppu, sizeUsed);
    const Measured& m = laid.measured;

    // The alignment value counts row by row through a 3 x 3 grid: 5 gives column 2 and row 1,
    // which is right-aligned and vertically centred.
    int column = static_cast<int>(settings.alignment) % 3;
    int row = static_cast<int>(settings.alignment) / 3;
    float rectWidthPx = rect.width * ppu, rectHeightPx = rect.height * ppu;
    float top = 0;  // pixels down from the rectangle's top edge to the first line's top
    // Rounds to a whole pixel so that glyphs keep to the pixel grid within the rectangle: 100
    // pixels of height and 35 of text give 33. Text taller than the rectangle gets a negative top
    // and overflows on both sides.
    if (row == 1) top = std::floor((rectHeightPx - laid.height) * 0.5f + 0.5f);
    if (row == 2) top = std::floor(rectHeightPx - laid.height + 0.5f);

    auto& atlas = GlyphAtlas::Instance();
    std::vector<std::uint8_t> coverage;
    float lineTop = top;
    for (const PixelLine& line : laid.lines) {
        float x = 0;
        if (column == 1) x = std::floor((rectWidthPx - line.width) * 0.5f + 0.5f);
        if (column == 2) x = std::floor(rectWidthPx - line.width + 0.5f);
        float baseline = lineTop + line.ascent;  // pixels down from the top edge
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            const StyledCharacter& c = m.chars[k];
            int px = m.pixelSize[k];
            if (c.character != ' ' && c.character != '\n') {
                std::uint64_t key = GlyphKey(font, c.character, px, c.bold);
                const GlyphAtlas::Entry* entry = atlas.Find(key);
                if (!entry) {
                    int w = 0, h = 0, left = 0, topOffset = 0;
                    if (font.Rasterize(c.character, px, c.bold, coverage, w, h, left, topOffset)) {
                        entry = &atlas.Insert(key, w, h, coverage.data(), left, topOffset);
                    } else {
                        // A glyph that cannot be rasterized is stored as an empty entry, so later
                        // lookups find it and do not try again.
                        entry = &atlas.Insert(key, 0, 0, nullptr, 0, 0);
                    }
                }
                if (entry->width > 0) {
                    float gx0 = x + entry->left, gy0 = baseline - entry->top;  // top-left, pixels down
                    float size = static_cast<float>(atlas.Size());
                    // Flips from pixels down to units up. With the top edge at 50, a glyph 10
                    // pixels down and 8 high at 2 pixels per unit spans 41 to 45.
                    Rect quad = Rect::MinMax(rect.XMin() + gx0 / ppu, rect.YMax() - (gy0 + entry->height) / ppu,
                                             rect.XMin() + (gx0 + entry->width) / ppu, rect.YMax() - gy0 / ppu);
                    Vector4 uv{entry->x / size, entry->y / size, (entry->x + entry->width) / size,
                               (entry->y + entry->height) / size};
                    // Glyphs without a tag colour are white, and the last argument to AddRect says
                    // whether the colour came from a tag.
                    Color32 color = c.hasColor ? c.color : Color32{255, 255, 255, 255};
                    out.AddRect(quad, uv, color, rect, 1.0f, c.hasColor);
                }
            }
            // The pen also moves for spaces and glyphs without a bitmap, which add no quad.
            x += m.advance[k];
        }
        lineTop += line.height;
    }
    return ToResult(laid, ppu, sizeUsed);
}

}  // namespace Engine::UI
