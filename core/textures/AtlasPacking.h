#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PixelArtCore {

// A rectangle in atlas pixels, origin at the bottom-left corner.
struct AtlasRect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

// Where a thumbnail went: which atlas (in creation order) and which rectangle of it.
struct AtlasSlot {
    std::size_t AtlasIndex = 0;
    AtlasRect Rect;
    bool NewAtlas = false;  // the thumbnail opened a new atlas
};

// The shelf state of an atlas without its image (for layouts computed ahead of time).
struct AtlasShelf {
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::int32_t MaxHeight = 0;
};

// Shelf packing of thumbnails into 512 x 512 atlases with a 2-pixel gutter.
// The rules are kept exactly as the thumbnails have always been laid out,
// asymmetries included: a new row reserves the thumbnail's height without the
// gutter while later thumbnails of a row raise it to height + 2, and a fresh
// atlas starts its first row at PosY 2 with its first thumbnail at y 2.
class AtlasPacking {
public:
    static constexpr std::int32_t kTextureSize = 512;
    static constexpr std::int32_t kOffset = 2;

    // Tries one atlas; on success updates its shelf state and fills `rect`.
    static bool TryPlace(std::int32_t& posX, std::int32_t& posY, std::int32_t& maxHeight, std::int32_t width,
                         std::int32_t height, AtlasRect& rect) {
        constexpr std::int32_t kGutters = 2 * kOffset;
        if (posX + width + kGutters >= kTextureSize) {
            if (posY + maxHeight + height + kGutters >= kTextureSize) return false;
            posY += maxHeight;
            maxHeight = height;
            rect = {kOffset, posY + kOffset, width, height};
            posX = width + kOffset;
            return true;
        }
        if (posY + height + kGutters >= kTextureSize) return false;
        rect = {posX + kOffset, posY + kOffset, width, height};
        posX += width + kOffset;
        maxHeight = std::max(maxHeight, height + kOffset);
        return true;
    }

    // Places a thumbnail in the first atlas that takes it, or appends
    // makeAtlas(kTextureSize, width + 2, 2, height + 2) and places it at (2, 2).
    // Atlas is any type with PosX, PosY and MaxHeight fields.
    template <class Atlas, class MakeAtlas>
    static AtlasSlot Place(std::vector<Atlas>& atlases, std::int32_t width, std::int32_t height,
                           MakeAtlas&& makeAtlas) {
        for (std::size_t i = 0; i < atlases.size(); ++i) {
            AtlasSlot slot;
            slot.AtlasIndex = i;
            if (TryPlace(atlases[i].PosX, atlases[i].PosY, atlases[i].MaxHeight, width, height, slot.Rect)) return slot;
        }
        atlases.push_back(makeAtlas(kTextureSize, width + kOffset, kOffset, height + kOffset));
        return AtlasSlot{atlases.size() - 1, {kOffset, kOffset, width, height}, true};
    }

    // The layout alone, as the atlas tool prints it.
    static std::vector<AtlasSlot> Layout(const std::vector<std::pair<std::int32_t, std::int32_t>>& sizes) {
        std::vector<AtlasShelf> shelves;
        std::vector<AtlasSlot> slots;
        slots.reserve(sizes.size());
        for (auto [width, height] : sizes)
            slots.push_back(
                Place(shelves, width, height, [](std::int32_t, std::int32_t x, std::int32_t y, std::int32_t maxHeight) {
                    return AtlasShelf{x, y, maxHeight};
                }));
        return slots;
    }
};

}  // namespace PixelArtCore
