#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/patterns/PixelData.h"

namespace PixelArtCore::Boosters {

// The cells that hold a wrong colour, oldest first; each entry carries the
// cell and the wrong colour stitched there.
class MistakesList {
public:
    // A wrong colour was placed: an older entry of the same cell goes, the new one is appended.
    void WrongOneDrawn(const PixelData& pixel);
    // A wrong cell was cleared: its entry goes.
    void WrongOneCleared(const PixelData& pixel);

    // The newest mistake, or nothing.
    std::optional<PixelData> LastMistake() const;
    // Copies of the oldest `amount` entries (fewer when there are fewer).
    std::vector<PixelData> Oldest(std::size_t amount) const;

    const std::vector<PixelData>& Entries() const { return _entries; }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }
    void Assign(std::vector<PixelData> entries) { _entries = std::move(entries); }

private:
    void RemoveFirst(std::int32_t cellIndex);

    std::vector<PixelData> _entries;
};

}  // namespace PixelArtCore::Boosters
