/*
 * Keeps a CPU copy of a square coverage image and mirrors it into a GL texture on demand. Callers
 * look a key up with Find and use Insert for a new glyph; Insert takes room on the current shelf
 * through Place and widens a band of dirty rows. NativeHandle later uploads that band, or the
 * whole image after a reset or a context change, so it has to run after the inserts whose glyphs
 * are about to be drawn.
 */
#include "platform/engine/render/GlyphAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/render/GraphicsDevice.h"

namespace Engine {

GlyphAtlas& GlyphAtlas::Instance() {
    static auto* atlas = new GlyphAtlas();
    return *atlas;
}

GlyphAtlas::GlyphAtlas() {
    Reset(kInitialSize);
}

// Clearing the entries ends the life of references handed out by Find and Insert. The texture is
// marked for reallocation because glTexSubImage2D cannot change its size.
void GlyphAtlas::Reset(int size) {
    _size = std::clamp(size, 64, kMaxSize);
    _pixels.assign(static_cast<std::size_t>(_size) * _size, 0);
    _entries.clear();
    _shelfX = 1;
    _shelfY = 1;
    _shelfHeight = 0;
    ++_generation;
    _reallocate = true;
    _dirtyMinY = 0;
    _dirtyMaxY = _size;
}

const GlyphAtlas::Entry* GlyphAtlas::Find(std::uint64_t key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

// In a 1024 atlas with _shelfX at 1000, a glyph 30 wide gives 1000 + 30 + 1 > 1024, so a new shelf
// starts at x 1, above the tallest glyph of the old shelf plus one gutter row.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    // One pixel of gutter around every glyph keeps bilinear samples clean.
    if (_shelfX + width + 1 > _size) {
        _shelfY += _shelfHeight + 1;
        _shelfX = 1;
        _shelfHeight = 0;
    }
    if (_shelfY + height + 1 > _size || width + 2 > _size) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += width + 1;
    _shelfHeight = std::max(_shelfHeight, height);
    return true;
}

const GlyphAtlas::Entry& GlyphAtlas::Insert(std::uint64_t key, int width, int height, const std::uint8_t* coverage,
                                            int left, int top) {
    Entry entry;
    entry.left = left;
    entry.top = top;
    // A glyph without ink takes no room but still gets an entry, so the next Find hits.
    if (width > 0 && height > 0 && coverage) {
        int x = 0, y = 0;
        if (!Place(width, height, x, y)) {
            Reset(_size < kMaxSize ? _size * 2 : _size);
            // Too big even for the emptied atlas: it is stored with width 0 and counts as an empty
            // glyph.
            if (!Place(width, height, x, y)) return _entries[key] = entry;
        }
        for (int row = 0; row < height; ++row) {
            // Source rows run top to bottom; the atlas bottom to top.
            int atlasRow = y + (height - 1 - row);
            std::memcpy(&_pixels[static_cast<std::size_t>(atlasRow) * _size + x],
                        coverage + static_cast<std::size_t>(row) * width, static_cast<std::size_t>(width));
        }
        entry.x = x;
        entry.y = y;
        entry.width = width;
        entry.height = height;
        // Equal bounds mean nothing is pending; taking the minimum with that 0 would stretch the
        // band down to row 0.
        if (_dirtyMinY == _dirtyMaxY) {
            _dirtyMinY = y;
            _dirtyMaxY = y + height;
        } else {
            _dirtyMinY = std::min(_dirtyMinY, y);
            _dirtyMaxY = std::max(_dirtyMaxY, y + height);
        }
    }
    return _entries[key] = entry;
}

unsigned int GlyphAtlas::NativeHandle() {
    if (!GraphicsDevice::IsAvailable()) return 0;
    // The name belongs to a context that is gone, so it is forgotten rather than deleted.
    if (_glTexture && _glGeneration != GraphicsDevice::ContextGeneration()) {
        _glTexture = 0;
        _reallocate = true;
    }
    if (!_glTexture) {
        glGenTextures(1, &_glTexture);
        _glGeneration = GraphicsDevice::ContextGeneration();
        _reallocate = true;
    }
    glBindTexture(GL_TEXTURE_2D, _glTexture);
    // Rows are _size bytes without padding, which the default alignment of 4 would expect whenever
    // _size is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_reallocate) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _size, _size, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _reallocate = false;
    } else if (_dirtyMaxY > _dirtyMinY) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirtyMinY, _size, _dirtyMaxY - _dirtyMinY, GL_RED, GL_UNSIGNED_BYTE,
                        &_pixels[static_cast<std::size_t>(_dirtyMinY) * _size]);
    }
    _dirtyMinY = _dirtyMaxY = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return _glTexture;
}

}  // namespace Engine
