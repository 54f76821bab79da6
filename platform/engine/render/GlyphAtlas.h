#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

// One shared single-channel atlas holding every rasterised glyph (all fonts,
// sizes and styles), packed in shelves. When it is full it grows (up to
// 4096 x 4096) or starts over; either way its generation changes and text
// meshes made earlier must be rebuilt. Rows run bottom to top like textures.
class GlyphAtlas {
public:
    struct Entry {
        int x = 0, y = 0, width = 0, height = 0;  // atlas pixels; an empty glyph has width 0
        int left = 0;                             // ink left edge from the pen position
        int top = 0;                              // ink top edge above the baseline
    };

    static constexpr int kInitialSize = 1024;
    static constexpr int kMaxSize = 4096;

    static GlyphAtlas& Instance();

    const Entry* Find(std::uint64_t key) const;
    // Adds a glyph bitmap (rows top to bottom, one byte of coverage per pixel).
    // When there is no room the atlas grows or starts over and the entry is added to the new one.
    const Entry& Insert(std::uint64_t key, int width, int height, const std::uint8_t* coverage, int left, int top);

    int Size() const { return _size; }
    std::uint64_t Generation() const { return _generation; }
    std::size_t GlyphCount() const { return _entries.size(); }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    // Uploads pending changes and binds it to the active texture unit; 0 without a GL context.
    unsigned int NativeHandle();
    // Empties the atlas (tests; a new generation).
    void Reset(int size = kInitialSize);

private:
    GlyphAtlas();
    bool Place(int width, int height, int& x, int& y);

    int _size = kInitialSize;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::uint64_t, Entry> _entries;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    std::uint64_t _generation = 1;
    int _dirtyMinY = 0, _dirtyMaxY = 0;  // rows to upload, [min, max)
    bool _reallocate = true;
    unsigned int _glTexture = 0;
    std::uint64_t _glGeneration = 0;
};

}  // namespace Engine
