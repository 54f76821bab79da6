/*
 * Keeps wrong stitches in order of placing; drawing first removes the cell's older entry, then
 * appends, so the newest mistake is at the back. With cells 5, 8 listed, another mistake on 5
 * leaves 8, 5.
 */
#include "core/boosters/MistakesList.h"

#include <algorithm>

namespace PixelArtCore::Boosters {

void MistakesList::RemoveFirst(std::int32_t cellIndex) {
    // Clean-all clears from the front, so the search usually ends at once.
    auto it =
        std::find_if(_entries.begin(), _entries.end(), [cellIndex](const PixelData& p) { return p.Id == cellIndex; });
    if (it != _entries.end()) _entries.erase(it);
}

void MistakesList::WrongOneDrawn(const PixelData& pixel) {
    RemoveFirst(pixel.Id);
    _entries.push_back(pixel);
}

void MistakesList::WrongOneCleared(const PixelData& pixel) {
    RemoveFirst(pixel.Id);
}

std::optional<PixelData> MistakesList::LastMistake() const {
    if (_entries.empty()) return std::nullopt;
    return _entries.back();
}

std::vector<PixelData> MistakesList::Oldest(std::size_t amount) const {
    // Clamped so the end iterator below stays within the list.
    const std::size_t n = std::min(amount, _entries.size());
    return {_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace PixelArtCore::Boosters
