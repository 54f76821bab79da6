/*
 * Opens SDL_ttf faces on demand and serves metrics, kerning and cropped coverage bitmaps from
 * them. NativeFace is the way in for the others: it clamps the size, opens one face per size and
 * style and caches it, with glyph measurements cached inside that face. Load is the public way to
 * make a Font, since it tests the files first. The caches sit behind a pointer and change inside
 * const methods, so reading a font can still write to it.
 */
#include "platform/engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "platform/engine/core/Log.h"

namespace Engine::UI {
namespace {

constexpr int kMaxPixelSize = 512;

// The static runs the start-up once and keeps its result, so a failure is logged once and not
// retried.
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("Text: the font library cannot start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

std::uint32_t NextFontId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

bool FileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

}  // namespace

struct Font::Faces {
    struct Face {
        TTF_Font* font = nullptr;
        Metrics metrics;
        std::unordered_map<char32_t, Glyph> glyphs;
    };
    std::unordered_map<int, Face> faces;  // key: pixel size * 2 + bold

    ~Faces() {
        for (auto& [key, face] : faces)
            if (face.font) TTF_CloseFont(face.font);
    }
};

Font::Font(std::string name, std::string regularPath, std::string boldPath)
    : _name(std::move(name)),
      _regularPath(std::move(regularPath)),
      _boldPath(std::move(boldPath)),
      _id(NextFontId()),
      _faces(std::make_unique<Faces>()) {}

// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// Faces type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string name, std::string regularPath, std::string boldPath, std::string* error) {
    auto fail = [&](const std::string& text) -> std::shared_ptr<Font> {
        if (error) *error = text;
        return nullptr;
    };
    if (!FileExists(regularPath)) return fail("font file not found: " + regularPath);
    if (!boldPath.empty() && !FileExists(boldPath)) return fail("font file not found: " + boldPath);
    if (!EnsureTtf()) return fail("the font library cannot start");
    // Opening at a throwaway size proves that the regular file can be read as a font; the real
    // faces are opened later at the sizes asked for.
    TTF_Font* probe = TTF_OpenFont(regularPath.c_str(), 16);
    if (!probe) return fail("cannot open font " + regularPath + ": " + TTF_GetError());
    TTF_CloseFont(probe);
    return std::shared_ptr<Font>(new Font(std::move(name), std::move(regularPath), std::move(boldPath)));
}

void* Font::NativeFace(int pixelSize, bool bold) const {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Bold takes the lowest bit, so size 16 gives 32 for regular and 33 for bold, and no two pairs
    // collide.
    int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = _faces->faces.find(key);
    if (it != _faces->faces.end()) return it->second.font;
    Faces::Face face;
    if (EnsureTtf()) {
        bool useBoldFile = bold && !_boldPath.empty();
        face.font = TTF_OpenFont((useBoldFile ? _boldPath : _regularPath).c_str(), pixelSize);
        if (face.font) {
            // With no bold file, the regular face is emboldened; a real bold file must not be
            // thickened a second time.
            if (bold && !useBoldFile) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
            TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
            TTF_SetFontKerning(face.font, 1);
            face.metrics = {TTF_FontAscent(face.font), TTF_FontDescent(face.font), TTF_FontLineSkip(face.font)};
        } else {
            Log::Error("Text: cannot open font " + _regularPath + " at " + std::to_string(pixelSize) +
                       " px: " + TTF_GetError());
        }
    }
    // A face that failed to open is stored too, with a null font, so later calls return null
    // without trying or logging again.
    auto& stored = _faces->faces[key] = std::move(face);
    return stored.font;
}

Font::Metrics Font::GetMetrics(int pixelSize, bool bold) const {
    // Called for its side effect: the entry exists afterwards, and the key below must be clamped
    // the same way to find it.
    NativeFace(pixelSize, bold);
    int key = std::clamp(pixelSize, 1, kMaxPixelSize) * 2 + (bold ? 1 : 0);
    return _faces->faces[key].metrics;
}

Font::Glyph Font::GetGlyph(char32_t character, int pixelSize, bool bold) const {
    auto* font = static_cast<TTF_Font*>(NativeFace(pixelSize, bold));
    int key = std::clamp(pixelSize, 1, kMaxPixelSize) * 2 + (bold ? 1 : 0);
    auto& face = _faces->faces[key];
    auto it = face.glyphs.find(character);
    if (it != face.glyphs.end()) return it->second;
    Glyph glyph;
    if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(character))) {
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(character), &minx, &maxx, &miny, &maxy, &advance) == 0) {
            glyph = {true, minx, maxx, miny, maxy, advance};
        }
    }
    // Absent characters are cached as well, with present left false, so they are looked up in the
    // font only once per size and style.
    face.glyphs.emplace(character, glyph);
    return glyph;
}

int Font::Kerning(char32_t previous, char32_t next, int pixelSize, bool bold) const {
    auto* font = static_cast<TTF_Font*>(NativeFace(pixelSize, bold));
    if (!font) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(previous), static_cast<Uint32>(next));
}

bool Font::Rasterize(char32_t character, int pixelSize, bool bold, std::vector<std::uint8_t>& coverage, int& width,
                     int& height, int& left, int& top) const {
    Glyph glyph = GetGlyph(character, pixelSize, bold);
    auto* font = static_cast<TTF_Font*>(NativeFace(pixelSize, bold));
    if (!glyph.present || !font) return false;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(character), SDL_Color{255, 255, 255, 255});
    if (!raw) return false;
    // Fixes the layout so that alpha, which holds the coverage of the white glyph, is the top byte
    // of each 32-bit pixel.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!surface) return false;
    SDL_LockSurface(surface);
    const auto* base = static_cast<const std::uint8_t*>(surface->pixels);
    auto alphaAt = [&](int x, int y) {
        std::uint32_t p;
        std::memcpy(&p, base + static_cast<std::size_t>(y) * surface->pitch + static_cast<std::size_t>(x) * 4, 4);
        return static_cast<std::uint8_t>(p >> 24);
    };
    // The box starts inside out; a glyph with no visible pixel leaves x1 at -1, and the output
    // parameters then stay untouched.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    bool inked = x1 >= x0 && y1 >= y0;
    if (inked) {
        width = x1 - x0 + 1;
        height = y1 - y0 + 1;
        coverage.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(y) * width + x] = alphaAt(x0 + x, y0 + y);
        // The renderer puts the pen at -minx when a glyph starts left of it, and the baseline at the ascent.
        int penX = glyph.minX < 0 ? -glyph.minX : 0;
        // With minX -2 the pen sits at column 2, so ink starting at column 0 gets left = -2.
        left = x0 - penX;
        // With ascent 12 and the first inked row 3, the top edge is 9 pixels above the baseline.
        top = TTF_FontAscent(font) - y0;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return inked;
}

bool Font::HasCharacter(char32_t character) const {
    return GetGlyph(character, 16, false).present;
}

}  // namespace Engine::UI
