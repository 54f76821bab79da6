/*
 * Compares the records of one pattern folder and returns the first disagreement as text, or an
 * empty string when they fit. Check runs its tests in a fixed order because later ones rely on
 * earlier ones: both records exist, sizes are positive and equal, the cell count matches, and only
 * then are the colour ids examined. ProgressMisfit makes the same size and count comparison for
 * progress against a pattern.
 */
#include "core/patterns/PatternCheck.h"

#include <algorithm>


namespace PixelArtCore {
namespace {

std::string Size(std::int32_t w, std::int32_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The first cell whose id is neither -1 nor a palette index, or -1.
std::int64_t FirstStrayId(const std::vector<std::int32_t>& ids, std::size_t paletteSize) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The sign is tested before the cast, since a negative id would turn into a huge unsigned
        // number. With 5 colours, -1 to 4 pass, while -2 and 5 are stray.
        if (ids[i] < -1 || (ids[i] >= 0 && static_cast<std::size_t>(ids[i]) >= paletteSize))
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

}  // namespace

std::string PatternCheck::Check(const PatternMeta* meta, const PatternData* data) {
    if (!meta) return "damaged pattern: Meta.json is missing or cannot be read";
    const std::string prefix = "damaged pattern " + std::to_string(meta->PatternId) + ": ";
    if (!data) return prefix + "Data.json is missing or cannot be read";
    if (meta->Width <= 0 || meta->Height <= 0) return prefix + "Meta.json says " + Size(meta->Width, meta->Height) + " cells";
    // Once this passes, the data's size is known to be positive too, which the cell count below
    // builds on.
    if (data->Width != meta->Width || data->Height != meta->Height)
        return prefix + "Meta.json says " + Size(meta->Width, meta->Height) + " cells, Data.json " +
               Size(data->Width, data->Height);
    if (data->Pixels.size() != static_cast<std::size_t>(data->CellCount()))
        return prefix + "Data.json holds " + std::to_string(data->Pixels.size()) + " cells for a " +
               Size(data->Width, data->Height) + " grid";
    // A pattern with nothing to stitch may have no colours (a wholly transparent picture); any other may not.
    if (data->Palette.empty()) {
        // Reported apart from stray ids, so that a lost palette is named as such instead of
        // blaming the first coloured cell.
        const auto coloured = std::count_if(data->Pixels.begin(), data->Pixels.end(), [](std::int32_t id) { return id != -1; });
        if (coloured > 0) return prefix + "Data.json has no colours for its " + std::to_string(coloured) + " coloured cells";
    }
    if (auto at = FirstStrayId(data->Pixels, data->Palette.size()); at >= 0)
        return prefix + "cell " + std::to_string(at) + " of Data.json has colour " +
               std::to_string(data->Pixels[static_cast<std::size_t>(at)]) + ", past its " +
               std::to_string(data->Palette.size()) + " colours";
    return {};
}

// Expects data that has passed Check. The result is a clause about the progress, starting with
// "it", for the caller to put into its own message.
std::string PatternCheck::ProgressMisfit(const PatternData& data, const ProgressData& progress) {
    if (progress.Width != data.Width || progress.Height != data.Height)
        return "it is " + Size(progress.Width, progress.Height) + " cells, the pattern " + Size(data.Width, data.Height);
    if (progress.Pixels.size() != static_cast<std::size_t>(data.CellCount()))
        return "it holds " + std::to_string(progress.Pixels.size()) + " cells for a " + Size(data.Width, data.Height) +
               " grid";
    return {};
}

}  // namespace PixelArtCore
